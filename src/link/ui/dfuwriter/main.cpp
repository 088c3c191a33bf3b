// "Tolvex DfuWriter": writes tool firmware with dfu-util. Shows its report in a small
// window, or on standard output with --console (or when there is no display).
//
// KVR731_DFU_UTIL names another dfu-util and KVR731_DFU_WAIT_MS shortens the wait for
// the tool to enter firmware update mode; both exist for tests.

#include "DfuWriter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void Configure(TDfuWriter &writer)
{
    // Override looks for its firmware in a "firmware" folder beside the program.
    writer.FirmwareFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/firmware");
    bool ok = false;
    // An unset or non-numeric variable leaves ok false, and negative values are ignored. A value
    // of 0 is accepted and gives a single device listing.
    const int wait = qEnvironmentVariableIntValue("KVR731_DFU_WAIT_MS", &ok);
    if (ok && wait >= 0)
        writer.DeviceWaitMs = wait;
}

QString DfuUtilProgram()
{
    const QString program = qEnvironmentVariable("KVR731_DFU_UTIL");
    // Unset and empty both fall back to the dfu-util found on the search path.
    return program.isEmpty() ? QStringLiteral("dfu-util") : program;
}

bool HasDisplay()
{
    // Any one of the three variables being non-empty counts as a display.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int RunInConsole(int argc, char *argv[], const QStringList &arguments)
{
    QCoreApplication app(argc, argv);
    TDfuWriter writer(DfuUtilProgram());
    Configure(writer);
    writer.OnReport = [](const QString &line) {
        std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
        // Flushed after each line so every message appears as it happens, even when standard
        // output is a pipe.
        std::fflush(stdout);
    };
    return writer.Run(arguments);
}

int RunInWindow(int argc, char *argv[], const QStringList &arguments)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tolvex DfuWriter"));
    auto *log = new QPlainTextEdit(&window);
    log->setReadOnly(true);
    log->setAccessibleName(QStringLiteral("Firmware update report"));
    auto *close = new QPushButton(QStringLiteral("Close"), &window);
    // The Close button stays disabled until Run returns.
    close->setEnabled(false);
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(log);
    layout->addLayout(buttons);
    window.resize(520, 260);
    window.show();

    // Stays ecFailed unless the queued Run finishes and sets it.
    int result = TDfuWriter::ecFailed;
    // Queued with a zero delay so Run starts once the event loop is running and the window has
    // been shown.
    QTimer::singleShot(0, &window, [&] {
        TDfuWriter writer(DfuUtilProgram());
        Configure(writer);
        writer.OnReport = [log](const QString &line) {
            log->appendPlainText(line);
            // Run blocks the event loop, so each reported line processes pending events to let the
            // window repaint and respond.
            QCoreApplication::processEvents();
        };
        result = writer.Run(arguments);
        close->setEnabled(true);
        close->setFocus();
    });
    app.exec();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // --console is recognised only as the first argument and is removed before the writer sees the
    // arguments; with no arguments, value(0) is empty.
    const bool console = arguments.value(0) == QLatin1String("--console");
    if (console)
        arguments.removeFirst();
    return console || !HasDisplay() ? RunInConsole(argc, argv, arguments) : RunInWindow(argc, argv, arguments);
}
