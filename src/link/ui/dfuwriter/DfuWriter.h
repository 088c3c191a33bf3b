#pragma once
// The firmware updater stand-in ("Tolvex DfuWriter"). The evaluation program starts it
// with either "Override" (update to the newest firmware this updater carries) or a
// firmware file and "Y" (write that file; the tool was already told to enter its DFU
// bootloader). It waits for one tool in DFU mode, writes the file with dfu-util and says
// plainly what happened. The tool then restarts with its serial number unchanged, which
// the evaluation program takes as the end of the update.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDfuWriter {
public:
    // Exit codes of the program.
    enum TExitCode {
        ecCompleted = 0,
        ecBadArguments = 2,
        ecNoFile = 3,
        ecNoDfuUtil = 4,
        ecNoDevice = 5,
        ecSeveralDevices = 6,
        ecFailed = 7,
    };

    struct TRequest {
        bool Valid = false;
        bool Override = false;
        QString File;
    };

    // A device in DFU mode as "dfu-util -l" lists it.
    struct TDfuDevice {
        QString VidPid;
        QString Path;
        QString Alt;
        QString Name;
        QString Serial;
    };

    static const QString UsageText;

    // The arguments without the program name; surrounding double quotes are removed.
    static TRequest ParseArguments(const QStringList &arguments);
    // The DFU-mode devices (not the run-time ones) in dfu-util's listing, one per
    // device and path: alternate settings of one device are the same tool.
    static QList<TDfuDevice> ParseDeviceList(const QString &listing);

    explicit TDfuWriter(QString dfuUtil = QStringLiteral("dfu-util"));

    // Where "Override" finds its firmware.
    QString FirmwareFolder;
    // How long to wait for the tool to show up in DFU mode, and how often to look.
    int DeviceWaitMs = 10000;
    int PollIntervalMs = 500;

    // Each line of the report.
    std::function<void(const QString &line)> OnReport;

    int Run(const QStringList &arguments);

private:
    void Report(const QString &line) const;
    // The firmware for "Override": the one file in FirmwareFolder; empty (reported) otherwise.
    QString OverrideFirmware() const;
    // Lists the DFU devices until one shows up or the wait ends; false when dfu-util
    // could not be started.
    bool WaitForDevices(QList<TDfuDevice> &devices) const;
    int Flash(const TDfuDevice &device, const QString &file) const;

    QString FDfuUtil;
};
