// The program with its simulated tool, driven by hand: presses Start, touches channel 0
// and brings a hand near channel 1, then grabs the main window as a PNG (a visual check,
// not a test). With a number of seconds it streams that long first, at the given packet
// rate, and reports how many packets the window handled, for measuring the program's
// processor use. Usage: kvr731-streaming-shots <out.png> [seconds [packets per second]]

#include "app/MainUnit.h"
#include "app/Program.h"
#include "ShotsProgram.h"
#include "link/TolvexKVR562.h"
#include "sim/SimTool.h"
#include "sim/SimulatorSetup.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out.png> [seconds [packets per second]]\n", argv[0]);
        return 2;
    }
    PrepareShotsProgram();
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
    const int rate = argc > 3 ? std::atoi(argv[3]) : 0;

    TProgram program;
    TMainForm &main = program.Main();
    SimTool &tool = program.Simulator()->Tool();
    if (rate > 0)
        tool.SetStreamIntervalMs(1000 / rate);

    long handled = 0;
    const auto count = [&] {
        auto decode = main.KVR562Device1->OnStreaming;
        main.KVR562Device1->OnStreaming = [&handled, decode](uint16_t size, uint8_t id, const uint8_t *data) {
            ++handled;
            decode(size, id, data);
        };
    };
    QTimer::singleShot(500, &main, [&] {
        main.StartButton->click(); // returns once streaming runs (its waits are real)
        count();
        tool.Chip().SetFinger(0, SimChip::FingerTouch);
        tool.Chip().SetFinger(1, SimChip::FingerProximity);
        QTimer::singleShot(1500 + seconds * 1000, &main, [&] {
            main.grab().save(out);
            std::fprintf(stderr, "packets sent %u, handled %ld in %d s of streaming\n", tool.PacketsSent(), handled,
                         seconds + 1);
            main.close();
        });
    });
    return app.exec();
}
