/*
 * Turns the updater's command line into one firmware write done by dfu-util. Run checks the
 * arguments and settles on a file: the single .dfu file in FirmwareFolder for Override, or else
 * the named file, which must exist. It then polls "dfu-util -l" until a DFU-mode device shows up
 * or DeviceWaitMs passes, and stops if it finds none or several. With exactly one device, it runs
 * dfu-util to download the file and reset the device. Every message goes out through OnReport, and
 * the result is one of the TExitCode values.
 */
#include "DfuWriter.h"

#include "platform/Clock.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

const QString TDfuWriter::UsageText = QStringLiteral(
    "Usage: \"Tolvex DfuWriter\" Override\n"
    "   or: \"Tolvex DfuWriter\" \"<firmware file>.dfu\" \"Y\"");

namespace {

QString Unquoted(QString text)
{
    // Only a pair of enclosing quotes is removed: "\"a.dfu\"" becomes "a.dfu", while a lone quote
    // character is kept.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// Keeps dfu-util's messages readable: progress bars redraw with carriage returns.
QStringList OutputLines(const QByteArray &bytes)
{
    QStringList lines;
    // Runs of carriage returns and line feeds split the lines, and blank lines are dropped:
    // "Download 20%\rDownload 40%\n" gives two lines.
    for (const QString &raw : QString::fromLocal8Bit(bytes).split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (!raw.trimmed().isEmpty())
            lines.append(raw.trimmed());
    return lines;
}

} // namespace

TDfuWriter::TDfuWriter(QString dfuUtil) : FDfuUtil(std::move(dfuUtil)) {}

TDfuWriter::TRequest TDfuWriter::ParseArguments(const QStringList &arguments)
{
    TRequest r;
    // Override must be the only argument. A file request needs exactly two arguments: a non-empty
    // first one and "Y" as the second, in either case. Anything else leaves Valid false.
    if (arguments.size() == 1 && Unquoted(arguments.at(0)).compare(QStringLiteral("Override"), Qt::CaseInsensitive) == 0) {
        r.Valid = r.Override = true;
    } else if (arguments.size() == 2 && !Unquoted(arguments.at(0)).isEmpty() &&
               Unquoted(arguments.at(1)).compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0) {
        r.Valid = true;
        r.File = Unquoted(arguments.at(0));
    }
    return r;
}

QList<TDfuWriter::TDfuDevice> TDfuWriter::ParseDeviceList(const QString &listing)
{
    // A matching line looks like: Found DFU: [abcd:1234] ver=0100, path="1-2", alt=0,
    // name="Flash". Lines of any other form, such as run-time devices, are skipped.
    static const QRegularExpression found(QString::fromLatin1(R"(^Found DFU: \[([0-9a-fA-F]{4}:[0-9a-fA-F]{4})\](.*)$)"));
    static const QRegularExpression field(QString::fromLatin1(R"re((\w+)=(?:"([^"]*)"|([^,\s]*)))re"));
    QList<TDfuDevice> devices;
    for (const QString &line : listing.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = found.match(line.trimmed());
        if (!m.hasMatch())
            continue;
        TDfuDevice d;
        // Lower-cased so the same device compares equal whatever case dfu-util prints.
        d.VidPid = m.captured(1).toLower();
        auto it = field.globalMatch(m.captured(2));
        while (it.hasNext()) {
            const QRegularExpressionMatch f = it.next();
            // The quoted form is used when it matched; otherwise the bare value up to a comma or
            // blank is taken. Keys other than these four are ignored.
            const QString value = f.captured(2).isNull() ? f.captured(3) : f.captured(2);
            const QString key = f.captured(1);
            if (key == QLatin1String("path"))
                d.Path = value;
            else if (key == QLatin1String("alt"))
                d.Alt = value;
            else if (key == QLatin1String("name"))
                d.Name = value;
            else if (key == QLatin1String("serial"))
                d.Serial = value;
        }
        // Devices are told apart by VidPid and Path, so a later line for another alternate setting
        // of the same device is dropped.
        const bool known = std::any_of(devices.begin(), devices.end(), [&d](const TDfuDevice &o) {
            return o.VidPid == d.VidPid && o.Path == d.Path;
        });
        if (!known)
            devices.append(d); // the first (lowest) alternate setting is the flash
    }
    return devices;
}

void TDfuWriter::Report(const QString &line) const
{
    if (OnReport)
        OnReport(line);
}

QString TDfuWriter::OverrideFirmware() const
{
    const QDir folder(FirmwareFolder);
    const QStringList files = folder.entryList({QStringLiteral("*.dfu")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        Report(QStringLiteral("No firmware file found in %1").arg(QDir::toNativeSeparators(FirmwareFolder)));
        return {};
    }
    // With several candidates none is picked, so the choice stays with the user.
    if (files.size() > 1) {
        Report(QStringLiteral("Several firmware files found in %1; choose the file to write with the custom "
                              "firmware option.")
                   .arg(QDir::toNativeSeparators(FirmwareFolder)));
        return {};
    }
    return folder.absoluteFilePath(files.first());
}

bool TDfuWriter::WaitForDevices(QList<TDfuDevice> &devices) const
{
    // Tick differences are unsigned, so the elapsed time stays right when the counter wraps.
    const uint32_t start = Platform::TickCount();
    bool announced = false;
    for (;;) {
        QProcess list;
        list.start(FDfuUtil, {QStringLiteral("-l")});
        if (!list.waitForStarted(5000))
            return false;
        // The finish result is not checked; whatever the listing printed by then is parsed.
        list.waitForFinished(10000);
        devices = ParseDeviceList(QString::fromLocal8Bit(list.readAllStandardOutput()));
        // The time check follows each listing, so the wait can run past DeviceWaitMs by one
        // listing; with DeviceWaitMs 0 exactly one listing is made. Returning true with an empty
        // list means the wait ended without a device.
        if (!devices.isEmpty() || Platform::TickCount() - start >= static_cast<uint32_t>(DeviceWaitMs))
            return true;
        // The first listing comes before this message, so a tool already in DFU mode gets no
        // waiting notice.
        if (!announced) {
            Report(QStringLiteral("Waiting for the Configuration Tool to enter firmware update mode..."));
            announced = true;
        }
        Platform::Sleep(PollIntervalMs);
    }
}

int TDfuWriter::Flash(const TDfuDevice &device, const QString &file) const
{
    QStringList args{QStringLiteral("-d"), device.VidPid};
    if (!device.Path.isEmpty())
        args << QStringLiteral("-p") << device.Path;
    // dfu-util's -a, -D and -R pick the alternate setting (0 when the listing gave none), download
    // the file, and reset the device afterwards.
    args << QStringLiteral("-a") << (device.Alt.isEmpty() ? QStringLiteral("0") : device.Alt) << QStringLiteral("-D")
         << file << QStringLiteral("-R");
    Report(QStringLiteral("Writing %1 to the tool in firmware update mode [%2]...")
               .arg(QFileInfo(file).fileName(), device.VidPid));

    QProcess flash;
    // Merged channels, so dfu-util's error messages reach the report too.
    flash.setProcessChannelMode(QProcess::MergedChannels);
    flash.start(FDfuUtil, args);
    if (!flash.waitForStarted(5000)) {
        Report(QStringLiteral("dfu-util could not be started; install the dfu-util package."));
        return ecNoDfuUtil;
    }
    // Never cut a write short: wait as long as dfu-util needs, passing its messages on.
    while (flash.state() != QProcess::NotRunning) {
        flash.waitForFinished(200);
        for (const QString &line : OutputLines(flash.readAll()))
            Report(line);
    }
    // Output written between the last poll and the exit is reported here.
    for (const QString &line : OutputLines(flash.readAll()))
        Report(line);
    // A crash counts as failure even if its exit code reads 0.
    if (flash.exitStatus() != QProcess::NormalExit || flash.exitCode() != 0) {
        Report(QStringLiteral("Firmware update failed (dfu-util exit code %1).").arg(flash.exitCode()));
        return ecFailed;
    }
    Report(QStringLiteral("Firmware update completed."));
    return ecCompleted;
}

int TDfuWriter::Run(const QStringList &arguments)
{
    const TRequest request = ParseArguments(arguments);
    if (!request.Valid) {
        Report(UsageText);
        return ecBadArguments;
    }
    QString file = request.File;
    if (request.Override) {
        file = OverrideFirmware();
        if (file.isEmpty())
            return ecNoFile;
    } else if (!QFileInfo(file).isFile()) {
        Report(QStringLiteral("Firmware file not found: %1").arg(QDir::toNativeSeparators(file)));
        return ecNoFile;
    }

    QList<TDfuDevice> devices;
    if (!WaitForDevices(devices)) {
        Report(QStringLiteral("dfu-util could not be started; install the dfu-util package."));
        return ecNoDfuUtil;
    }
    if (devices.isEmpty()) {
        Report(QStringLiteral("No Configuration Tool in firmware update mode was found."));
        return ecNoDevice;
    }
    if (devices.size() > 1) {
        // Writing to the wrong one could leave a tool without working firmware.
        Report(QStringLiteral("%1 tools in firmware update mode were found; leave only the one to update plugged in.")
                   .arg(devices.size()));
        return ecSeveralDevices;
    }
    // The absolute path keeps dfu-util independent of the working folder, while the report shows
    // just the file name.
    return Flash(devices.first(), QFileInfo(file).absoluteFilePath());
}
