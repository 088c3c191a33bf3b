/*
 * Runs the data log from the Settings page. A button click checks the chosen columns and the
 * streaming choices, SetupLogging opens or closes the file through TDataLog, LogPacket writes one
 * line of the decoder's current values for each packet that is due, and a one-second timer
 * refreshes the page's figures. FLog.Active() is the shared state that decides whether the button
 * starts or stops a log. Every path that ends a running log passes through Stopped, which stops
 * the timer, resets the caption and unlocks the page. SetupLogging starts with FColumns, so
 * LogDataButtonClick must have set it first.
 */
#include "app/DataLogControl.h"

#include "stream/StreamDecoder.h"
#include "platform/Clock.h"
#include "settings/DataLogPage.h"
#include "settings/NumberEdit.h"
#include "widgets/IPrompts.h"
#include "widgets/FileFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The two arrays always have the same length N, because both are sized by the same template
// parameter; every check pointer must be non-null.
template <size_t N>
void Copy(const std::array<QCheckBox *, N> &Checks, std::array<bool, N> &Out)
{
    for (size_t i = 0; i < N; ++i)
        Out[i] = Checks[i]->isChecked();
}

template <size_t N>
bool Any(const std::array<bool, N> &Flags)
{
    for (bool f : Flags)
        if (f)
            return true;
    return false;
}

} // namespace

TDataLogControl::TDataLogControl(TDataLogPage &Page, const TStreamDecoder &Decoder)
    : FPage(Page), FDecoder(Decoder), FStatusTimer(std::make_unique<QTimer>())
{
    // The button is used as the connection's context, so the connection goes away together with
    // the button.
    QObject::connect(FPage.LogDataButton, &QPushButton::clicked, FPage.LogDataButton, [this] { LogDataButtonClick(); });
    // Once a second is enough to see a log grow; per packet would cost the stream.
    FStatusTimer->setInterval(1000);
    QObject::connect(FStatusTimer.get(), &QTimer::timeout, FStatusTimer.get(), [this] { RefreshLogStatus(); });
}

TDataLogControl::~TDataLogControl() = default;

void TDataLogControl::RefreshLogStatus()
{
    // Elapsed time is reported in whole seconds through integer division; for example, 2500 ticks
    // since the start shows as 2.
    FPage.ShowLogStatus(FFileName, (Platform::TickCount() - FStartTicks) / 1000, FLinesWritten);
}

TLogColumns TDataLogControl::ChosenColumns() const
{
    TLogColumns c;
    Copy(FPage.LogCountChecks, c.Counts);
    Copy(FPage.LogLTAChecks, c.LTAs);
    Copy(FPage.LogDTChecks, c.Deltas);
    Copy(FPage.LogPChecks, c.Prox);
    Copy(FPage.LogTChecks, c.Touch);
    c.WheelRaw = FPage.LogWheelCheck->isChecked();
    c.WheelFiltered = FPage.LogFilWheelCheck->isChecked();
    c.WheelInterval = FPage.LogWheelIntervalCheck->isChecked();
    c.RotationCorrection = FPage.LogRotCorCheck->isChecked();
    return c;
}

void TDataLogControl::LogDataButtonClick()
{
    // While a log is running the button means Stop, and SetupLogging on an active log closes it.
    if (FLog.Active()) {
        SetupLogging();
        return;
    }
    // The first log offers DefaultFileName in the dialog; later logs offer the last file chosen.
    if (FDialogFileName.isEmpty())
        FDialogFileName = QString::fromLatin1(DefaultFileName);
    FColumns = ChosenColumns();
    if (!FColumns.AnyChannel()) {
        Prompts().Error(QStringLiteral("Please select at least one logging option."));
        return;
    }
    // Counts and deltas need count samples, LTAs and deltas need LTAs, prox and touch their byte.
    const bool deltas = Any(FColumns.Deltas);
    // For example, with only delta columns ticked, need has Counts and LTAs true and ProxTouch
    // false, because deltas are worked out from both counts and LTAs.
    TStreamed need;
    need.Counts = Any(FColumns.Counts) || deltas;
    need.LTAs = Any(FColumns.LTAs) || deltas;
    need.ProxTouch = Any(FColumns.Prox) || Any(FColumns.Touch);
    // Without a StreamedData callback everything counts as streamed, so no question is asked.
    const TStreamed streamed = StreamedData ? StreamedData() : TStreamed{true, true, true};
    const TStreamed missing{need.Counts && !streamed.Counts, need.LTAs && !streamed.LTAs,
                            need.ProxTouch && !streamed.ProxTouch};
    if (missing.Counts || missing.LTAs || missing.ProxTouch) {
        // No keeps the choice: the log starts with what the decoder holds for those columns.
        if (Prompts().WarningYesNo(QStringLiteral("Some of the data you want to log is not currently enabled.\n"
                                                  "Do you want to enable these streaming options?"))
            && OnEnableStreaming)
            OnEnableStreaming(missing);
    }
    // The log starts whether the answer was yes or no; it may still fail to start if the save
    // dialog is cancelled.
    SetupLogging();
    // The page is locked only when a log actually started, so a cancelled dialog leaves it
    // editable.
    if (FLog.Active())
        FPage.SetLocked(true);
    if (OnBringToFront)
        OnBringToFront();
}

bool TDataLogControl::SetupLogging()
{
    if (FLog.Active()) {
        // Stop returning false means not all data reached the disk; the log is treated as stopped
        // either way.
        if (FLog.Stop())
            Message(QStringLiteral("Data log stopped"), false);
        else
            WriteFailed();
        Stopped();
        return false;
    }
    TFileDialogOptions options;
    options.Title = QStringLiteral("Save Data Log");
    options.Filter = QStringLiteral("Text Files (*.txt)|*.txt");
    options.DefaultExt = QStringLiteral("txt");
    options.FileName = FDialogFileName;
    options.OverwritePrompt = true;
    const QString file = FileFolders::SaveFile(TFileKind::DataLog, options);
    if (file.isEmpty())
        return false;
    FDialogFileName = file;
    FFileName = file;
    // When the combo is at index 1, the spin value is passed as the every-X interval; for any
    // other index, 0 is passed.
    const int everyX = FPage.LogCombo->currentIndex() == 1 ? FPage.SampleRateSpin->Value() : 0;
    if (!FLog.Start(file, FColumns, everyX)) {
        Message(QStringLiteral("Unabled to start data log!"), true);
        Message(file + QStringLiteral(": ") + FLog.ErrorText(), true);
        Prompts().Error(QStringLiteral("Unable to save log file!\nFile might be in use by another program."));
        return false;
    }
    FPage.LogDataButton->setText(QStringLiteral("Stop Log"));
    Message(QStringLiteral("Data log started"), false);
    // Elapsed time and the line count start from a successful start only, so a failed attempt
    // leaves the previous figures alone.
    FStartTicks = Platform::TickCount();
    FLinesWritten = 0;
    RefreshLogStatus();
    FStatusTimer->start();
    return true;
}

void TDataLogControl::LogPacket()
{
    if (!FLog.Active() || !FLog.PacketDue())
        return;
    const TStreamDecoder &d = FDecoder;
    TLogValues v;
    // Every count channel is copied, but LTAs, deltas, prox and touch are copied for the first two
    // channels only.
    for (size_t ch = 0; ch < v.Counts.size(); ++ch)
        v.Counts[ch] = d.FCurrentChs[ch];
    for (size_t ch = 0; ch < 2; ++ch) {
        v.LTAs[ch] = d.FLTAChs[ch];
        v.Deltas[ch] = d.FDeltaChs[ch];
        v.Prox[ch] = d.FProxBools[ch];
        v.Touch[ch] = d.FTouchBools[ch];
    }
    v.WheelRaw = d.WheelValRaw;
    v.WheelFiltered = d.WheelValFiltered;
    v.WheelInterval = d.WheelIntervalValue;
    v.RotationCorrection = d.RotationCorrectionFactor;
    if (FLog.WriteLine(v)) {
        ++FLinesWritten;
        return;
    }
    // Disk full, file gone, stick pulled: the lines so far stay, logging ends here.
    WriteFailed();
    Stopped();
}

void TDataLogControl::WriteFailed() const
{
    Message(QStringLiteral("Data log stopped: unable to write %1: %2").arg(FFileName, FLog.ErrorText()), true);
}

void TDataLogControl::FormClose()
{
    // The log is closed exactly as pressing Stop would close it, including the message and the
    // unlock.
    if (FLog.Active())
        SetupLogging();
}

void TDataLogControl::Stopped()
{
    // The figures stay as the log ended.
    FStatusTimer->stop();
    RefreshLogStatus();
    FPage.LogDataButton->setText(QStringLiteral("Start Log"));
    FPage.SetLocked(false);
}

void TDataLogControl::Message(const QString &Text, bool IsError) const
{
    if (OnMessage)
        OnMessage(Text, IsError);
}
