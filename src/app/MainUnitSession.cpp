// The main window's side of recorded sessions: "File" > "Record Session..." (then "Stop
// Recording") and "Open Session...", the status bar line while a recording runs or a
// session plays, the playback window, the header fields only the windows know, the data
// log's clock during playback, and the refusal of chip writes while a recording plays.

#include "app/MainUnit.h"

#include "app/DataLogControl.h"
#include "app/MainSettingsHost.h"
#include "app/SessionControl.h"
#include "app/SessionPlaybackBar.h"
#include "link/TolvexDevList.h"
#include "link/hid/QtDispatcher.h"
#include "platform/Clock.h"
#include "settings/DataLogPage.h"
#include "settings/RegisterMap.h"
#include "settings/SettingsForm.h"
#include "settings/SetupPage.h"
#include "stream/StreamingController.h"
#include "widgets/IPrompts.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr const char *SessionFilter = "KVR731 sessions (*.kvrsession)|*.kvrsession|All files (*)|*";

// The engineering addresses in a header: "index=address" for each field that counts (the
// Debug page's 0..19 when filled in, the extra bars' 20 and 21 when their box is ticked).
const QString StreamAddressesKey = QStringLiteral("stream.addresses");

QString StreamAddressesText(const TEngineeringAddresses &Addresses)
{
    QStringList parts;
    for (int i = 0; i < TEngineeringAddresses::Count; ++i) {
        const QString text = Addresses.Texts[size_t(i)].trimmed();
        const bool counts = i < TEngineeringAddresses::DebugCount
                            || (i == TEngineeringAddresses::Bar1 ? Addresses.CH6Check : Addresses.CH7Check);
        if (counts && !text.isEmpty() && !text.contains(QLatin1Char(' ')))
            parts << QStringLiteral("%1=%2").arg(i).arg(text);
    }
    return parts.join(QLatin1Char(' '));
}

TEngineeringAddresses StreamAddressesOf(const QString &Text)
{
    TEngineeringAddresses addresses;
    for (const QString &part : Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        bool ok = false;
        const int i = part.left(eq).toInt(&ok);
        if (eq < 0 || !ok || i < 0 || i >= TEngineeringAddresses::Count)
            continue;
        addresses.Texts[size_t(i)] = part.mid(eq + 1);
        if (i == TEngineeringAddresses::Bar1)
            addresses.CH6Check = true;
        if (i == TEngineeringAddresses::Bar2)
            addresses.CH7Check = true;
    }
    return addresses;
}

// Hours, minutes and seconds, as the Data Logging page shows how long a log runs.
QString Elapsed(uint64_t us) { return TDataLogPage::DurationText(qint64(us / 1000000)); }

} // namespace

void TMainForm::BindSessions()
{
    FSessions = std::make_unique<TSessionControl>(*TolvexDevList1, *TolvexHidTool1, *FDispatcher, FReplayPort);
    TSessionControl &s = *FSessions;
    s.OnMessage = [this](const QString &Text, bool IsError) { MessageBox->TvxAddItem(Text, IsError ? aError : aInfo); };
    s.OnChanged = [this] { SessionsChanged(); };
    s.OnDescribe = [this](Session::Header &Header) {
        auto &f = Header.Fields;
        f[QStringLiteral("chip.model")] = QStringLiteral("KVR731");
        const QString version = Streaming->VersionText();
        f[QStringLiteral("chip.version")] = version;
        const QStringList parts = version.split(QLatin1Char(':'));
        if (parts.size() == 3)
            f[QStringLiteral("chip.software")] = parts[1].trimmed();
        f[QStringLiteral("chip.address")] = QString::number(Streaming->FDeviceAddress, 16).toUpper();
        f[QStringLiteral("stream.running")] = Streaming->FIsStreaming ? QStringLiteral("1") : QStringLiteral("0");
        if (!FSettingsHost)
            return;
        const TStreamSetup &setup = FSettingsHost->StreamSetup();
        f[QStringLiteral("stream.options")] = QString::number(setup.FCurSetup, 16).toUpper();
        f[QStringLiteral("stream.list")] = Session::Header::HexBytes(setup.List());
        f[QStringLiteral("stream.packet")] = QString::number(setup.PacketLength());
        f[StreamAddressesKey] = StreamAddressesText(FSettingsHost->StreamAddresses());
        // The register image: what the model holds as the chip's (last read, written or
        // loaded), and the channel enables the main window keeps.
        std::vector<std::pair<uint8_t, uint8_t>> image;
        if (TSettingsForm *form = FSettingsHost->Form()) {
            for (const TRegisterInfo &reg : RegisterMap::Registers()) {
                const TModelBlockRef block = form->Model().Block(reg.Block);
                if (reg.Index >= 0 && size_t(reg.Index) < block.Prev.size())
                    image.emplace_back(reg.Address, uint8_t(block.Prev[size_t(reg.Index)] & 0xFF));
            }
        }
        uint8_t channels = 0;
        for (size_t n = 0; n < 6; ++n)
            if (FCHChecks[n]->isChecked())
                channels |= uint8_t(1u << n);
        image.emplace_back(ActiveChannelsRegister, channels);
        std::sort(image.begin(), image.end());
        f[QStringLiteral("chip.registers")] = Session::Header::RegisterText(image);
    };

    // While a recording plays, every chip write is refused (the chip session's one guard).
    Streaming->ChipWriteRefusal = [this] { return FSessions ? FSessions->ChipWriteRefusal() : QString(); };
    // While a recording plays, the recorded tool is the one the program works with.
    Streaming->OnPreferTool = [this](const TCTData &Tools) {
        const QString name = FSessions ? FSessions->PlaybackToolName() : QString();
        return name.isEmpty() ? -1 : int(Tools.Name.indexOf(name));
    };

    FPlaybackBar = new TSessionPlaybackBar(this);
    FPlaybackBar->OnClose = [this] { FSessions->CloseSession(); };
    FSessionStatus = new QLabel(this);
    FSessionStatus->setObjectName(QStringLiteral("SessionStatusLabel"));
    FSessionStatus->setAccessibleName(QStringLiteral("Session recording or playback"));
    FSessionTimer = new QTimer(this);
    FSessionTimer->setInterval(500);
    connect(FSessionTimer, &QTimer::timeout, this, &TMainForm::ShowSessionStatus);
}

void TMainForm::RecordSessionClick()
{
    if (FSessions->Recording()) {
        if (const QString error = FSessions->StopRecording(); !error.isEmpty())
            MessageBox->TvxAddItem(error, aError);
        return;
    }
    TFileDialogOptions options;
    options.Title = QStringLiteral("Record Session");
    options.Filter = QString::fromLatin1(SessionFilter);
    options.DefaultExt = QStringLiteral("kvrsession");
    options.FileName = QStringLiteral("KVR731_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                       QStringLiteral(".kvrsession");
    const QString path = Prompts().SaveFile(options);
    if (path.isEmpty())
        return;
    if (const QString error = FSessions->StartRecording(path); !error.isEmpty())
        MessageBox->TvxAddItem(error, aError);
}

void TMainForm::OpenSessionClick()
{
    TFileDialogOptions options;
    options.Title = QStringLiteral("Open Session");
    options.Filter = QString::fromLatin1(SessionFilter);
    options.DefaultExt = QStringLiteral("kvrsession");
    const QString path = Prompts().OpenFile(options);
    if (!path.isEmpty())
        OpenSession(path);
}

bool TMainForm::OpenSession(const QString &Path)
{
    // The chip session on the present tool ends first: the recorded tool takes over.
    if (Streaming->FIsStreaming || Streaming->FIsPaused)
        Streaming->StartButtonClick();
    if (const QString error = FSessions->OpenSession(Path); !error.isEmpty()) {
        MessageBox->TvxAddItem(error, aError);
        Prompts().Error(error);
        return false;
    }
    Session::Player &player = *FSessions->Playback();
    // The program streams what the recording streamed, so the packets decode alike: the
    // same options and engineering addresses (recordings from before the addresses were
    // kept leave those fields as they are).
    if (FSettingsHost && FSettingsHost->Form()) {
        const Session::Header &fields = player.Fields();
        const bool loading = FSettingsHost->LoadingSettings();
        FSettingsHost->SetLoadingSettings(true);
        bool ok = false;
        const uint options = fields.Value(QStringLiteral("stream.options")).toUInt(&ok, 16);
        if (ok) {
            const TStreamOptions boxes = TStreamSetup::SetStreamingSetup(uint8_t(options));
            TSetupPage &page = *FSettingsHost->Form()->SetupPage;
            page.ProxTouchCheck->setChecked(boxes.ProxTouch);
            page.CountSamplesCheck->setChecked(boxes.CountSamples);
            page.LtaCheck->setChecked(boxes.LongTermAverages);
        }
        if (fields.Fields.contains(StreamAddressesKey))
            SetEngineeringAddresses(StreamAddressesOf(fields.Value(StreamAddressesKey)));
        FSettingsHost->SetLoadingSettings(loading);
    }
    // Once the recorded tool has arrived and been chosen, Start plays it; the first
    // packet reads its registers into the Settings window.
    auto *waiting = new QTimer(this);
    waiting->setInterval(20);
    connect(waiting, &QTimer::timeout, this, [this, waiting, tries = 0]() mutable {
        Session::Player *playing = FSessions->Playback();
        const bool chosen = playing && CtLabel->text() == FSessions->PlaybackToolName();
        if (chosen && !Streaming->FIsStreaming && StartButton->isEnabled()) {
            Streaming->Requests.FReadDevice = true;
            StartButton->click();
        }
        if (chosen || !playing || ++tries > 250)
            waiting->deleteLater();
    });
    waiting->start();
    return true;
}

void TMainForm::SessionsChanged()
{
    const bool recording = FSessions->Recording();
    Session::Player *player = FSessions->Playback();
    RecordSession1->setText(recording ? QStringLiteral("Stop Recording") : QStringLiteral("Record Session..."));
    OpenSession1->setEnabled(!recording);

    if (FDataLogging) {
        TDataLog &log = FDataLogging->Log();
        if (player) {
            log.TimeOfDay = [this] { return FSessions->PlaybackTimeOfDay(); };
            log.TickCount = [this] { return FSessions->PlaybackTicks(); };
        } else {
            log.TimeOfDay = &TDataLog::SystemTimeOfDay;
            log.TickCount = [] { return Platform::TickCount(); };
        }
    }

    if (player != nullptr) {
        if (FPlaybackBar->isHidden()) {
            FPlaybackBar->SetPlayer(player);
            FPlaybackBar->show();
        }
        const Session::ParsedSession &parsed = player->Parsed();
        if (player->AtEnd() && parsed.Whole)
            FPlaybackBar->SetNote(QStringLiteral("Played to the end."), false);
        else if (player->AtEnd())
            FPlaybackBar->SetNote(
                QStringLiteral("Played up to the last good record; reading stopped at %1").arg(parsed.StopReason), true);
        else if (!parsed.Whole)
            FPlaybackBar->SetNote(QStringLiteral("Damaged file: plays up to %1").arg(parsed.StopReason), true);
        FPlaybackBar->Refresh();
    } else {
        FPlaybackBar->SetPlayer(nullptr);
    }

    if (recording || player) {
        if (FSessionStatus->parentWidget() != statusBar())
            statusBar()->addPermanentWidget(FSessionStatus, 1);
        FSessionStatus->show();
        ShowStatusBar(true);
        FSessionTimer->start();
        ShowSessionStatus();
    } else {
        FSessionTimer->stop();
        ShowStatusBar(false);
    }
}

// The client area has no height to spare: taken from it, the status line would bring
// scroll bars. The window grows by the line while it shows and gives the height back after.
void TMainForm::ShowStatusBar(bool shown)
{
    if (shown == FStatusBarShown)
        return;
    FStatusBarShown = shown;
    QStatusBar *bar = statusBar();
    bar->setVisible(shown);
    if (isMaximized() || isFullScreen())
        return;
    const int lineHeight = bar->sizeHint().height();
    resize(width(), height() + (shown ? lineHeight : -lineHeight));
}

void TMainForm::ShowSessionStatus()
{
    if (FSessions->Recording()) {
        const Session::Recorder &r = FSessions->Recorder();
        FSessionStatus->setText(QStringLiteral("\u25CF Recording %1 - %2 kB - %3 (File > Stop Recording to end it)")
                                    .arg(Elapsed(r.ElapsedUs()))
                                    .arg(r.Bytes() / 1024)
                                    .arg(r.Path()));
        FSessionStatus->setStyleSheet(QStringLiteral("color: #b00000;"));
    } else if (Session::Player *player = FSessions->Playback()) {
        FSessionStatus->setText(QStringLiteral("\u25B6 Playing %1 - %2 of %3%4")
                                    .arg(player->Path())
                                    .arg(Elapsed(player->PositionUs()))
                                    .arg(Elapsed(player->DurationUs()))
                                    .arg(player->Paused() ? QStringLiteral(" (paused)") : QString()));
        FSessionStatus->setStyleSheet(QString());
    }
}
