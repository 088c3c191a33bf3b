#include "app/MainUnit.h"

#include "app/CalibrationBinding.h"
#include "scripting/CopyDataServer.h"
#include "app/DataLogControl.h"
#include "app/HoverHints.h"
#include "live/NamedPictures.h"
#include "app/KeyCommands.h"
#include "live/LiveDisplay.h"
#include "scope/ScopeUnit.h"
#include "app/SettingsUnit.h"
#include "settings/StreamSetup.h"
#include "stream/StreamingController.h"
#include "update/WebUpdaterUnit.h"
#include "update/WebUpdates.h"
#include "core/IniFile.h"
#include "core/Tolvex.h"
#include "dialogs/AboutDialogUnit.h"
#include "dialogs/HintTipsUnit.h"
#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "link/TolvexKVR562.h"
#include "link/hid/CompositeController.h"
#include "link/hid/HidControllerFactory.h"
#include "link/hid/SharedController.h"
#include "link/hid/VirtualController.h"
#include "app/SessionControl.h"
#include "link/hid/QtDispatcher.h"
#include "link/ui/CtSetupUnit.h"
#include "link/ui/EasyShowSendUnit.h"
#include "link/ui/SendCommandsUnit.h"
#include "platform/LocalData.h"
#include "platform/MachineRegistry.h"
#include "platform/Monitors.h"
#include "widgets/ApplicationHints.h"
#include "widgets/ToolTipManager.h"
#include "widgets/FileFolders.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    FormCreate();
}

TMainForm::~TMainForm()
{
    // FormDestroy: a requested reset wins over what the close sequence wrote.
    if (FResetSizePos && FAppState)
        FAppState->Remove();
    if (FKeyCommands)
        qApp->removeEventFilter(FKeyCommands);
    IniFile::SetWriteFailureReporter(nullptr);
}

void TMainForm::CreateLink()
{
    FDispatcher = std::make_unique<Hid::QtDispatcher>();
    auto usual = ControllerFactory ? ControllerFactory(*FDispatcher) : Hid::CreateHidController(*FDispatcher);
    // A recorded session's tool is plugged into its own port, listed after the others.
    FReplayPort = std::make_shared<Hid::VirtualController>(*FDispatcher);
    auto controller = std::make_unique<Hid::CompositeController>();
    controller->Add(std::move(usual));
    controller->Add(std::make_unique<Hid::SharedController>(FReplayPort));
    TolvexDevList1 = new TTolvexDevList(std::move(controller), this);
    TolvexHidTool1 = new TTolvexHidTool(this);
    TolvexHidTool1->SetTolvexDevList(TolvexDevList1);
    KVR562Device1 = new TKVR562Device(this);
    KVR562Device1->SetHIDTool(TolvexHidTool1);
    ApplyDeviceDesignValues(*KVR562Device1);
}

void TMainForm::FormCreate()
{
    CreateLink();
    // From here on the device list reports tools arriving and leaving.
    TolvexDevList1->Activate();
    // Plain hover hints: show after 350 ms, stay 6 s.
    new TApplicationHints(350, 6000, this);

    CreateMenu();
    PlaceAtDesignSize();

    CreateHoverHints();

    // Whatever state or settings file cannot be written (a full disk, a folder gone), the
    // message list, and with it the session log, says which and why; the old file stays.
    IniFile::SetWriteFailureReporter([this](const QString &Error) {
        QMetaObject::invokeMethod(this, [this, Error] { MessageBox->TvxAddItem(Error, aError); },
                                  QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
    });

    // Denser screens get taller message rows.
    const qreal dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    MessageBox->SetRowHeight(dpi <= 96.0 ? 13 : 18);

    FAppVersion = Tolvex::ProgramVersionText();
    const QString title = QStringLiteral("Tolvex KVR731 V") + FAppVersion + QLatin1Char(' ');
    QGuiApplication::setApplicationDisplayName(QString());
    setWindowTitle(title);
    // Sessions follow one another in the log; each begins with the program and its version.
    MessageBox->SessionLogNote(title + QStringLiteral("started"));

    LocalDataPath = Platform::LocalDataFolder() + QStringLiteral("/Tolvex/");
    AppVersion = QStringLiteral("V") + FAppVersion;
    AppPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    FAppState = std::make_unique<AppState>(Platform::LocalDataFolder());
    IniFilePath = FAppState->IniFilePath();
    FileFolders::SetIniFilePath(IniFilePath);
    LocateFirmwareUpdater();
    CreateStreaming();
    BindSessions();

    setMinimumSize(400, 400);
    resize(DesignClientWidth, DesignClientHeight + menuBar()->sizeHint().height());
    PlaceCentred();

    FKeyCommands = new TKeyCommands(this);
    FKeyCommands->OnEscape = [this] { KeyEscape(); };
    FKeyCommands->OnF1 = [this] { KeyF1(); };
    FKeyCommands->OnF2 = [this] { KeyF2(); };
    FKeyCommands->OnF3 = [this] { KeyF3(); };
    FKeyCommands->OnBothShift = [this] { KeyBothShift(); };
    qApp->installEventFilter(FKeyCommands);

    FCopyDataServer = new TCopyDataServer(this);
    FCopyDataServer->OnText = [this](const QString &text) { return HandleCopyDataText(text); };
    if (!FCopyDataServer->Listen())
        MessageBox->TvxAddItem(QStringLiteral("Scripts cannot reach this program (kvr731-ctl): ")
                                   + FCopyDataServer->ErrorText(), aError);
}

void TMainForm::LocateFirmwareUpdater()
{
    FUpdater = TFirmwareUpdater::Locate(Platform::MachineRegistry());
}

void TMainForm::PlaceCentred()
{
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool TMainForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    else if (e->type() == QEvent::Show && windowHandle() && !FWatchingExposure) {
        FWatchingExposure = true;
        windowHandle()->installEventFilter(this);
    }
    return QMainWindow::event(e);
}

void TMainForm::FormExposed()
{
    if (FSetupFormIni)
        FormActivate();
}

void TMainForm::FormActivate()
{
    if (FSetupFormIni) {
        LoadSavedState();
        StartWebUpdates();
    }
    UpdateAboutTexts();
}

void TMainForm::LoadSavedState()
{
    if (!FSetupFormIni)
        return;
    FSetupFormIni = false; // once, whether or not it works
    TAppStateValues values = CurrentValues();
    Platform::TSavedPlacement placement;
    const QRect current(pos(), size());
    const auto result = FAppState->Load(current, Platform::MonitorRects(), values, placement);
    Platform::ApplySavedPlacement(*this, placement);
    ApplyValues(values);
    if (result == AppState::TLoadResult::Failed)
        MessageBox->TvxAddItem(QString::fromLatin1(AppState::LoadErrorText), aError);
}

TAppStateValues TMainForm::CurrentValues() const
{
    TAppStateValues v;
    v.Hints = ShowHoverHints1->isChecked();
    v.Tips = FShowTips;
    v.NotifyReset = NotifyOnReset1->isChecked();
    v.Updates = WebUpdaterDialog && WebUpdaterDialog->DontShowCheck->isChecked();
    v.Updates1 = !WebUpdaterDialog || WebUpdaterDialog->OnlyMainCheck->isChecked();
    for (int i = 0; i < TSettingsForm::DebugAddressCount; ++i)
        v.Adr[i] = SettingsForm ? SettingsForm->DebugAddress(i) : QString();
    v.Adr[20] = BarAdrEdit1->text();
    v.Adr[21] = BarAdrEdit2->text();
    v.Bar1 = FCHChecks[6]->isChecked();
    v.Bar2 = FCHChecks[7]->isChecked();
    return v;
}

void TMainForm::ApplyValues(const TAppStateValues &v)
{
    ShowHoverHints1->setChecked(v.Hints);
    FShowTips = v.Tips;
    NotifyOnReset1->setChecked(v.NotifyReset);
    if (WebUpdaterDialog) {
        WebUpdaterDialog->DontShowCheck->setChecked(v.Updates);
        WebUpdaterDialog->OnlyMainCheck->setChecked(v.Updates1);
    }
    TEngineeringAddresses addresses;
    static_assert(TAppStateValues::AddressCount == TEngineeringAddresses::Count);
    std::copy(v.Adr.begin(), v.Adr.end(), addresses.Texts.begin());
    addresses.CH6Check = v.Bar1;
    addresses.CH7Check = v.Bar2;
    SetEngineeringAddresses(addresses);
}

void TMainForm::SetEngineeringAddresses(const TEngineeringAddresses &Addresses)
{
    for (int i = 0; i < TSettingsForm::DebugAddressCount; ++i)
        if (SettingsForm)
            SettingsForm->SetDebugAddress(i, Addresses.Texts[size_t(i)]);
    BarAdrEdit1->setText(Addresses.Texts[TEngineeringAddresses::Bar1]);
    BarAdrEdit2->setText(Addresses.Texts[TEngineeringAddresses::Bar2]);
    FCHChecks[6]->setChecked(Addresses.CH6Check);
    FCHChecks[7]->setChecked(Addresses.CH7Check);
}

void TMainForm::UpdateAboutTexts()
{
    // The About box shows what the main window tells it.
    if (AboutDialog)
        AboutDialog->ShowVersion(FAppVersion);
}

bool TMainForm::FormCloseQuery()
{
    return !WebUpdates || WebUpdates->FormCloseQuery();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // Closing the main window ends the program even while other windows are open.
    QCoreApplication::quit();
}

void TMainForm::FormClose()
{
    FClosing = true; // the packet handler ignores packets from now on
    Decoder.FClosing = true;
    if (FDataLogging)
        FDataLogging->FormClose();
    if (FSessions)
        FSessions->StopRecording();
    TolvexHidTool1->SetLED(TLedColor::lcOff);
    if (Streaming->FIsStreaming && TolvexDevList1->HidDevices().Count > 0) {
        SetControl(TStreamControl::scScopeTimer, false);
        StopAllStreams();
    }
    if (Streaming->FEventMode)
        TolvexHidTool1->EventMode(false);
    if (WebUpdates)
        WebUpdates->FormClose();
    const QRect geometry(pos(), size());
    FAppState->Save(geometry, isMaximized(), CurrentValues()); // a failure is in the message list and the log
    if (qEnvironmentVariableIsSet("KVR731_PACKET_REPORT")) {
        std::fprintf(stderr, "kvr731: packets handled %llu\n", static_cast<unsigned long long>(FPacketsHandled));
        std::fprintf(stderr, "kvr731: stream gaps %llu\n", static_cast<unsigned long long>(Streaming->FStreamGaps));
    }
}

int TMainForm::HandleCopyDataText(const QString &text)
{
    int result = 0;
    if (text.contains(QLatin1String("Close"))) {
        result = 2;
        // Answer first; the close sequence runs once the reply is on its way.
        QTimer::singleShot(0, this, &QWidget::close);
    }
    if (text.contains(QLatin1String("Status")))
        result = 1;
    // Scripts (the processor benchmark, the unplug soak) start a stream as a user would.
    if (text.contains(QLatin1String("Start")) && StartButton->isEnabled() && !Streaming->FIsStreaming) {
        result = 1;
        QTimer::singleShot(0, StartButton, &QPushButton::click);
    }
    // ... and open the scope window (the scope benchmark).
    if (text.contains(QLatin1String("Scope")) && ScopeForm) {
        result = 1;
        QTimer::singleShot(0, this, [this] { ScopeButtonClick(); });
    }
    return result;
}

void TMainForm::LogSentCommand(const TTvxByteArray &Command)
{
    if (SendCommands)
        SendCommands->LogSentCommand(Command);
}

void TMainForm::ShowSendCommandsClick()
{
    if (!SendCommands)
        return;
    // Logging runs while the window is open; closing it unbinds at once.
    TolvexHidTool1->OnSendCommands = [this](const TTvxByteArray &Command) { LogSentCommand(Command); };
    SendCommands->OnUnbind = [this] { TolvexHidTool1->OnSendCommands = nullptr; };
    ShowAndRestore(SendCommands);
}

void TMainForm::ShowSendCommands1Click()
{
    if (!EasyShowSendForm)
        return;
    ShowAndRestore(EasyShowSendForm);
    FEasyShowSend = true;
}

void TMainForm::ResetSettingsClick()
{
    FResetSizePos = true;
    MessageBox->TvxAddItem(QStringLiteral("Saved settings will reset on next start-up"), aInfo);
}

void TMainForm::CtSetupButtonClick()
{
    if (!CtSetupButton->isEnabled() || !CtSetupForm)
        return;
    // Reopened, it shows the tool in use, not the one last browsed.
    CtSetupForm->UpdateList();
    ShowAndRestore(CtSetupForm);
}

void TMainForm::ScopeButtonClick()
{
    if (ScopeForm)
        ShowAndRestore(ScopeForm);
}

void TMainForm::SettingsButtonClick()
{
    if (SettingsForm)
        ShowAndRestore(SettingsForm);
}

void TMainForm::ShowAndRestore(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void TMainForm::KeyEscape()
{
    if (SettingsForm && SettingsForm->isVisible() && SettingsForm->isActiveWindow())
        SettingsForm->close();
}

void TMainForm::KeyF1()
{
    StartButton->click(); // does nothing while Start is disabled
}

void TMainForm::KeyF2()
{
    PauseButton->click(); // only while Pause is enabled
}

void TMainForm::KeyF3()
{
    if (!ScopeForm)
        return;
    if (ScopeForm->isVisible() && !ScopeForm->isMinimized())
        ScopeForm->close();
    else
        ShowAndRestore(ScopeForm);
}

void TMainForm::KeyBothShift()
{
    if (CtSetupForm && CtSetupForm->isVisible()) {
        CtSetupForm->ToggleLoadCustomButton();
        return;
    }
    ToggleEngineering();
}

bool TMainForm::EngineeringMode() const
{
    return SettingsForm && SettingsForm->EngineeringMode();
}

void TMainForm::ToggleEngineering()
{
    const bool on = !EngineeringMode();
    if (SettingsForm)
        SettingsForm->SetEngineeringMode(on);
    if (CtSetupForm)
        CtSetupForm->SetEngineering(on);
    SetEngineeringControls(on);
    MessageBox->TvxAddItem(on ? QStringLiteral("Engineering Enabled") : QStringLiteral("Engineering Disabled"), aInfo);
    if (on && SettingsForm)
        ShowAndRestore(SettingsForm);
}

void TMainForm::SetEngineeringControls(bool on)
{
    // The extra bars, their boxes, edits and labels; the labels are placed again under the bars.
    LiveDisplay->SetEngineeringMode(on);
    Decoder.EngineeringMode = on;
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Without a window manager (a bare X server, a kiosk session) the window is shown but
    // never activated: its first exposure then runs the first activation's one-time block.
    // Queued, so the block does not move the window inside its own expose handling.
    if (watched == windowHandle() && event->type() == QEvent::Expose && FSetupFormIni && windowHandle()->isExposed())
        QMetaObject::invokeMethod(this, &TMainForm::FormExposed, Qt::QueuedConnection);
    if (event->type() == QEvent::MouseButtonRelease && (watched == CtPanel || watched == CtLabel))
        CtSetupButtonClick();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::CreateHoverHints()
{
    ToolTipManager1 = new TToolTipManager(this);
    ToolTipManager1->SetCenterTip(true);
    ToolTipManager1->SetHidePause(20000);
    ToolTipManager1->SetReshowPause(200);
    int item = 0;
    for (QWidget *control : std::initializer_list<QWidget *>{StartButton, PauseButton, ScopeButton, SettingsButton})
        AddHoverHint(control, ++item);
    // Texts are worked out as the tip shows: Start and Pause follow the streaming state.
    ToolTipManager1->OnBeforeShow = [this](QObject *, TToolTipItem *tip) {
        const int number = tip->Control() ? tip->Control()->property(HoverHintProperty).toInt() : 0;
        // A button's hint may follow its own caption (the data log button's does).
        const auto *button = qobject_cast<const QAbstractButton *>(tip->Control());
        const THoverHint hint = THoverHints::Hint(number, {ShowHoverHints1->isChecked(), Streaming->FIsStreaming,
                                                           PauseButton->text(), button ? button->text() : QString()});
        tip->SetTitle(hint.Title);
        tip->SetDescription(hint.Description);
    };
    ToolTipManager1->Loaded();
}

void TMainForm::AddHoverHint(QWidget *Control, int Item)
{
    if (!Control || !ToolTipManager1)
        return;
    Control->setProperty(HoverHintProperty, Item);
    TToolTipItem *tip = ToolTipManager1->ToolTips().Add();
    tip->SetIconType(TToolTipIcon::ttiInformation);
    tip->SetControl(Control);
}
