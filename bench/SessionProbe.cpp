// A small recorder for the kill test: "record FILE [rate]" records streamed reports of a
// simulated tool at rate packets a second (0: as fast as it can) until it is killed;
// "check FILE" reads a recording and exits 0 when every record up to the file's end is
// whole, or only the last one was cut short, and 1 when the file is refused, a record
// fails its checksum, or whole records follow a bad one.

#include "session/SessionReader.h"
#include "session/SessionRecorder.h"

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

int Record(const QString &path, int rate)
{
    Session::Recorder recorder;
    Session::Header header;
    header.Fields[QStringLiteral("tool.product")] = QStringLiteral("LK410");
    if (const QString error = recorder.Start(path, header); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    std::array<uint8_t, 64> data{};
    data[0] = 0x0F;
    const auto period = rate > 0 ? std::chrono::microseconds(1000000 / rate) : std::chrono::microseconds(0);
    auto next = std::chrono::steady_clock::now();
    for (uint32_t n = 0;; ++n) {
        data[1] = uint8_t(n);
        for (size_t i = 3; i < data.size(); ++i)
            data[i] = uint8_t(n * 7 + i);
        recorder.Input(0, data.data(), int(data.size()));
        if (rate > 0) {
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
}

int Check(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("cannot open %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = f.readAll();
    const auto s = Session::Reader::Parse({reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())});
    if (s.Refused()) {
        std::printf("refused: %s\n", qPrintable(s.Refusal));
        return 1;
    }
    const bool boundary = s.StopReason.contains(QStringLiteral("not stopped"));
    const bool cutLast = s.StopReason.contains(QStringLiteral("cut short"));
    std::printf("%zu reports, %lld bytes, %s\n", s.Reports.size(), static_cast<long long>(bytes.size()),
                boundary ? "ends on a record boundary" : cutLast ? "last record cut short" : qPrintable(s.StopReason));
    return boundary || cutLast ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("record"))
        return Record(args[2], args.size() > 3 ? args[3].toInt() : 1000);
    if (args.size() == 3 && args[1] == QLatin1String("check"))
        return Check(args[2]);
    std::fprintf(stderr, "usage: kvr731-session-probe record FILE [rate] | check FILE\n");
    return 2;
}
