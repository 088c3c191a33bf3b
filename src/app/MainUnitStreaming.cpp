// The main window's streaming side: the streaming controller's, the decoder's and the
// live display's hooks bound to the window's controls, the packet path, and the tool
// setup window's part in choosing a tool. The Settings window's part is in
// MainUnitSettings.cpp.

#include "app/MainUnit.h"

#include "live/BarGraph.h"
#include "live/ChannelStrip.h"
#include "app/DataLogControl.h"
#include "app/SessionControl.h"
#include "stream/DecodedLiveValues.h"
#include "live/NamedPictures.h"
#include "live/LiveDisplay.h"
#include "stream/StreamingController.h"
#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "link/TolvexKVR562.h"
#include "link/hid/QtDispatcher.h"
#include "link/ui/CtSetupUnit.h"
#include "link/ui/EasyShowSendUnit.h"
#include "scope/ScopeUnit.h"
#include "scope/SnrForm.h"
#include "widgets/IPrompts.h"
#include "widgets/WidgetColours.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <vector>

TMainForm::TControllerFactory TMainForm::ControllerFactory;

namespace {

constexpr auto PaintLabel = PaintColours;

} // namespace

void TMainForm::CreateStreaming()
{
    FStreaming = std::make_unique<TStreamingController>(*TolvexDevList1, *TolvexHidTool1, *KVR562Device1);
    Streaming = FStreaming.get();
    Streaming->Serials.SetIniFilePath(IniFilePath);
    Streaming->Serials.Load();
    FPictures = std::make_unique<TNamedPictures>(LiveDisplay->Pictures());
    BindWheel();

    BindController();
    // The start-up actions and the packets to drop after a restart are the controller's;
    // the decoder carries them out on the controller's own record.
    Decoder.SetRequests(&Streaming->Requests);
    BindDecoder();
    BindLiveDisplay();
    CreateCalibrationControls();
    KVR562Device1->OnStreaming = [this](uint16_t Size, uint8_t HIDToolID, const uint8_t *Data) {
        KVR562Device1Streaming(Size, HIDToolID, Data);
    };
    connect(StartButton, &QPushButton::clicked, this, &TMainForm::StartButtonClick);
    connect(PauseButton, &QPushButton::clicked, this, &TMainForm::PauseButtonClick);
    LiveDisplay->SetGraphBackImage(FPictures->Picture(QStringLiteral("BackText")));
    // The other windows are created right after this one; the tools already attached
    // are chosen once they all exist, so the tool setup window can judge them.
    QTimer::singleShot(0, this, [this] { WindowsCreated(); });
}

void TMainForm::WindowsCreated()
{
    if (FWindowsCreated)
        return;
    FWindowsCreated = true;
    Streaming->TolvexDevList1DeviceChange(TolvexDevList1, true);
}

// ---- Streaming controller ------------------------------------------------------------------

void TMainForm::BindController()
{
    TStreamingController &c = *Streaming;
    c.OnMessage = [this](const QString &Text, TMessageKind Kind) {
        MessageBox->TvxAddItem(Text, Kind == TMessageKind::aError ? aError : aInfo);
    };
    c.OnWarning = [](const QString &Text) { Prompts().Warning(Text); };
    c.OnButton = [this](TStreamButton Button, const QString &Caption, const TButtonImages &Images) {
        switch (Button) {
        case TStreamButton::sbStart:
            StartButton->setText(Caption);
            StartButton->setIcon(StreamIcon(Images[0] == 6 ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
            break;
        case TStreamButton::sbPause:
            PauseButton->setText(Caption);
            PauseButton->setIcon(StreamIcon(Images[0] == 0 ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
            break;
        case TStreamButton::sbPower:
            Fire(FSettingsSide.OnPowerCaption, Caption);
            break;
        }
    };
    c.OnControl = [this](TStreamControl Control, bool On) { ApplyControl(Control, On); };
    c.OnToolLabel = [this](const QString &Text, bool NoDevice) {
        CtLabel->setText(Text);
        if (!NoDevice)
            return; // the tool setup window's firmware check paints it
        CtLabel->setToolTip(QString());
        QFont f = CtLabel->font();
        f.setBold(true);
        f.setStrikeOut(false);
        CtLabel->setFont(f);
        PaintLabel(CtLabel, Qt::red, QColor());
        PaintLabel(CtPanel, Qt::black, QColor(240, 240, 240));
    };
    c.OnRefreshToolList = [] {
        if (CtSetupForm)
            CtSetupForm->UpdateList();
    };
    c.OnClearToolList = [] {
        if (CtSetupForm)
            CtSetupForm->ClearList();
    };
    c.OnToolSetupAttention = [] {
        return CtSetupForm && (CtSetupForm->Logic().FOutdated || CtSetupForm->Logic().UpdatePref);
    };
    c.OnShowToolSetup = [] {
        if (CtSetupForm)
            CtSetupForm->ShowToFront();
    };
    c.OnResetLiveValues = [this] {
        Decoder.ClearLiveValues();
        LiveDisplay->StartDisplay();
        Wheel.Start();
    };
    c.OnGraphBackground = [this](bool WaitText) {
        if (WaitText)
            LiveDisplay->SetGraphBackImage(FPictures->Picture(QStringLiteral("WaitText")));
        else
            LiveDisplay->ClearGraphBackImage();
    };
    c.OnVersionControls = [this](bool V11) { ShowVersionControls(V11); };
    c.OnVersionText = [this](const QString &Text) { VersionLabel->setText(Text); };
    c.OnChipPoweredOff = [this] {
        Decoder.FATIBusy = false;
        Decoder.FAckReset = false;
        LiveDisplay->AckResetButton->setEnabled(true);
        Fire(FSettingsSide.OnChipPoweredOff);
    };
    // The stream setup list and the connection options come from the Settings window's
    // host (BindSettingsHost).
}

QIcon TMainForm::StreamIcon(QStyle::StandardPixmap Which)
{
    auto [icon, made] = FStreamIcons.try_emplace(int(Which));
    if (made)
        icon->second = style()->standardIcon(Which);
    return icon->second;
}

void TMainForm::SetControl(TStreamControl Control, bool On) { Streaming->SetControl(Control, On); }

void TMainForm::ApplyControl(TStreamControl Control, bool On)
{
    switch (Control) {
    case TStreamControl::scStartButton:
        StartButton->setEnabled(On);
        break;
    case TStreamControl::scPauseButton:
        // The firmware check enables Start and Pause together; Pause only means something
        // while a stream runs or is paused.
        PauseButton->setEnabled(On && (Streaming->FIsStreaming || Streaming->FIsPaused));
        break;
    case TStreamControl::scToolSetupButton:
        CtSetupButton->setEnabled(On);
        break;
    case TStreamControl::scDemoSettingsButton:
        DemoButton->setEnabled(On);
        break;
    case TStreamControl::scWheelTimer:
        if (On)
            UpdateTimer->start();
        else
            UpdateTimer->stop();
        break;
    case TStreamControl::scExportHFile:
        ExportHFile1->setEnabled(On);
        break;
    case TStreamControl::scBarTimer:
        if (On)
            LiveDisplay->StartFrames();
        else
            LiveDisplay->StopFrames();
        break;
    case TStreamControl::scCalibrationButton:
        CalButton->setEnabled(On);
        break;
    case TStreamControl::scSaveCalibration:
        SaveCalButton->setEnabled(On);
        break;
    case TStreamControl::scCalibrationPanel:
        CalPanel->setVisible(On);
        break;
    case TStreamControl::scCalibrationProgress:
        CalProgressBar->setVisible(On);
        break;
    case TStreamControl::scScopeTimer:
        // Only ever stopped from here; the scope feed starts it again.
        if (ScopeForm && !On)
            ScopeForm->StopUpdateTimer();
        break;
    default:
        // The Settings window's controls; the demo and wheel controls follow with their
        // windows.
        Fire(FSettingsSide.OnControl, Control, On);
        break;
    }
}

void TMainForm::ShowVersionControls(bool V11)
{
    for (QLabel *l : {FilWheelDegreesCaption, FilWheelDegreesValueLabel, WheelIntervalCaption, WheelIntervalValueLabel})
        l->setVisible(V11);
    if (ScopeForm)
        ScopeForm->SetV11(V11);
    Fire(FSettingsSide.OnVersionControls, V11);
}

void TMainForm::StartButtonClick()
{
    Streaming->StartButtonClick();
    Decoder.FKVR731_V11 = Streaming->FKVR731_V11;
}

void TMainForm::PauseButtonClick()
{
    if (PauseButton->isEnabled())
        Streaming->PauseButtonClick();
}

void TMainForm::PowerButtonClick() { Streaming->PowerButtonClick(); }

// ---- Packets -----------------------------------------------------------------------------

void TMainForm::BindDecoder()
{
    TStreamDecoder &d = Decoder;
    d.OnMessage = [this](const char *Text, bool IsError) {
        MessageBox->TvxAddItem(QString::fromLatin1(Text), IsError ? aError : aInfo);
    };
    d.OnWarningDialog = [](const char *Text) { Prompts().Warning(QString::fromLatin1(Text)); };
    d.OnAckResetReported = [this] { LiveDisplay->AckResetButton->setEnabled(true); };
    d.OnAbortStreaming = [this] { Streaming->AbortStreaming(); };
    d.OnClearGraphBackImage = [this] { LiveDisplay->ClearGraphBackImage(); };
    d.OnUpdateDisplay = [this] { UpdateDisplay(); };
}

void TMainForm::KVR562Device1Streaming(uint16_t Size, uint8_t, const uint8_t *Data)
{
    ++FPacketsHandled;
    Decoder.FClosing = FClosing;
    Decoder.FKVR731_V11 = Streaming->FKVR731_V11;
    Decoder.ToolID = CtSetupForm ? CtSetupForm->Logic().View().ID : 0;
    Decoder.EngineeringMode = EngineeringMode();
    Decoder.CH6Check = FCHChecks[6]->isChecked();
    Decoder.CH7Check = FCHChecks[7]->isChecked();
    Decoder.NotifyOnReset = NotifyOnReset1->isChecked();
    if (Decoder.HandlePacket(Size, Data) != TPacketResult::prDecoded)
        return;
    if (FSnrForm)
        FSnrForm->PacketDecoded(Decoder.FCurrentChs);
    Fire(OnPacketDecoded);
}

void TMainForm::UpdateDisplay()
{
    const TLiveValues v = DecodedLiveValues(Decoder);
    LiveDisplay->SetEventMode(Streaming->FEventMode);
    LiveDisplay->UpdateLabels(v);
    LiveDisplay->UpdateGraphs(v);
}

// ---- Live display --------------------------------------------------------------------------

void TMainForm::BindLiveDisplay()
{
    TLiveDisplay &l = *LiveDisplay;
    l.OnCheckDevicePower = [this] { return Streaming->CheckDevicePower(); };
    l.IsLoadingSettings = [this] { return Streaming->FLoadingSettings; };
    l.OnWriteActiveChannels = [this](uint8_t Mask) {
        if (Streaming->ChipWriteRefused())
            return;
        TTvxByteArray &data = FActiveChannelsWrite;
        data[0] = ActiveChannelsRegister;
        data[1] = Mask;
        if (EasyShowSendForm)
            EasyShowSendForm->AddCommand(1, ActiveChannelsRegister, 1, data);
        // Written into the running stream; a failure shows in the next packets.
        TolvexHidTool1->CommsWrite(uint8_t{2}, data);
    };
    l.OnMessage = [this](const QString &Text, bool IsError) { MessageBox->TvxAddItem(Text, IsError ? aError : aInfo); };
    // While the graph moves, what the tools send is handed over once a frame instead of
    // waking the program for every report. A running data log takes each packet as it
    // comes, so that the times in its lines are the packets' own.
    l.OnFrame = [this] {
        FDispatcher->SetPaced(!(FDataLogging && FDataLogging->FDoLog()));
        FDispatcher->RunPosted();
    };
    l.OnFramesStopped = [this] { FDispatcher->SetPaced(false); };
    for (int bar = 6; bar <= 7; ++bar)
        connect(FCHChecks[bar], &QCheckBox::clicked, this, [this] { Fire(FSettingsSide.OnRebuildStreamSetup); });
}

// ---- Tool setup window -----------------------------------------------------------------------

void TMainForm::BindToolSetup()
{
    // Every tool change also goes to the tool setup window, which sees a firmware update end.
    TolvexDevList1->OnDeviceChange = [this](QObject *Sender, bool Arrived) {
        const bool streamed = Streaming->FIsStreaming;
        Streaming->TolvexDevList1DeviceChange(Sender, Arrived);
        if (FSessions)
            FSessions->ToolsChanged();
        // The stream ended with its tool: a running SNR measurement fails and says why.
        if (streamed && !Streaming->FIsStreaming && FSnrForm)
            FSnrForm->ToolUnplugged();
        if (CtSetupForm)
            CtSetupForm->Logic().DevicesChanged();
    };
    if (!CtSetupForm)
        return;
    TCtSetupLogic &logic = CtSetupForm->Logic();
    logic.SetUpdater(FUpdater.FUpdaterPath, FUpdater.FUpdaterInstalled, FUpdater.MinVer);
    logic.OnToolLabel = [this](const TCtLabelStyle &Style) {
        CtLabel->setText(Style.Text);
        CtLabel->setToolTip(Style.Hint);
        QFont f = CtLabel->font();
        f.setBold(Style.Bold);
        f.setStrikeOut(Style.StrikeOut);
        CtLabel->setFont(f);
        PaintLabel(CtLabel, Style.TextColor, QColor());
        PaintLabel(CtPanel, Qt::black, Style.PanelColor);
    };
    logic.OnStartPauseEnabled = [this](bool Enabled) { Streaming->SetStartPauseEnabled(Enabled); };
    logic.OnMessage = [this](const QString &Text, bool IsError) { MessageBox->TvxAddItem(Text, IsError ? aError : aInfo); };
    logic.OnStopStreaming = [this] {
        if (Streaming->FIsStreaming || Streaming->FIsPaused)
            StartButtonClick();
    };
}

// ---- Simulator ---------------------------------------------------------------------------------

void TMainForm::AddSimulatorMenu(std::function<void()> ShowPanel)
{
    if (Simulator1)
        return;
    Simulator1 = menuBar()->addAction(QStringLiteral("Simulator"));
    Simulator1->setObjectName(QStringLiteral("Simulator1"));
    connect(Simulator1, &QAction::triggered, this, [ShowPanel = std::move(ShowPanel)] { ShowPanel(); });
}

// ---- Close ----------------------------------------------------------------------------------------

void TMainForm::StopAllStreams()
{
    // The streaming slots are looked at before the first stop, which empties them; every
    // tool that streams for us is then stopped and its chip switched off.
    const int tools = TolvexDevList1->HidDevices().Count;
    std::vector<int> streamingTools;
    for (int tool = 0; tool < tools; ++tool)
        for (int slot = 0; slot < TolvexDevList1->StreamingNumberOfDevices(); ++slot)
            if (TolvexDevList1->GetStreamingDevice(slot) == TolvexDevList1->ToolDevice(tool)) {
                streamingTools.push_back(tool);
                break;
            }
    TolvexHidTool1->StopStreaming();
    for (int tool : streamingTools) {
        TolvexHidTool1->SetCurrentDevice(tool);
        TolvexHidTool1->StopStreaming();
        TolvexHidTool1->PowerOffDUT();
    }
}
