/*
 * Builds and runs the Settings window: a navigation column picks one of fourteen scrollable pages
 * in a stacked widget, and a bottom bar offers Undo, Apply and Close. Page edits are packed into a
 * settings model, which compares each register block with its previous values. A form-wide pending
 * flag is raised once anything differs and lowered once nothing does. Apply sends the streaming
 * selection, then the Setup checks, then each changed block through the host, stopping at the
 * first failure. Undo unpacks the previous values while the host's loading flag is set, so the
 * restored controls are not tracked as edits. Activation loads the saved placement once and
 * re-baselines the shown page.
 */
#include "settings/SettingsForm.h"

#include "settings/DataLogPage.h"
#include "settings/DebugPage.h"
#include "settings/DevicePage.h"
#include "settings/EngineeringPage.h"
#include "settings/HallPage.h"
#include "settings/NumberEdit.h"
#include "settings/OtpPage.h"
#include "settings/PageKit.h"
#include "settings/PxsChannelPage.h"
#include "settings/PxsGlobalPage.h"
#include "settings/PxsUIPage.h"
#include "settings/SarUIPage.h"
#include "settings/SettingsBottomBar.h"
#include "settings/SettingsFormState.h"
#include "settings/SettingsNavigation.h"
#include "settings/TimingPage.h"
#include "widgets/IPrompts.h"
#include "widgets/TvxFont.h"
#include "widgets/TvxRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The window is fixed at this client size in the constructor, so a page that needs more room
// scrolls inside its scroll area.
constexpr int kClientWidth = 704;
constexpr int kClientHeight = 562;
// Stored with red in the low byte; FromBGR turns it into a QColor.
constexpr uint32_t kBackground = 12369084;  // BBGGRR

// Indexed by TPage, so the order must match the enum; NavButtonClick shows the entry for the
// chosen page in the header.
const char *const kHeaders[TSettingsForm::PageCount] = {
    "Setup", "Kinterra UI Settings", "SAR UI Settings", "Hall Settings", "Kinterra Sensor Global",
    "Kinterra Sensor Settings CH1", "Metal Detect UI Settings", "Report Rates & Timings", "Device & PMU Settings",
    "Engineering", "Debug", "Kinterra Sensor Settings CH0", "Data Logging", "OTP Setup"};

// Qt reads a single & in button text as a mnemonic marker, so these captions double it to show one
// ampersand.
const char *const kNavCaptions[TSettingsForm::PageCount] = {
    "Setup", "Kinterra UI Settings", "SAR UI Settings", "Hall Settings", "Kinterra Sensor Global",
    "Kinterra Sensor CH1", "Metal Detct UI Settings", "Report Rates && Timings", "Device && PMU Settings",
    "Engineering", "Debug", "Kinterra Sensor CH0", "Data Logging", "OTP Setup"};

// Object names for the navigation buttons, in TPage order like the other two tables.
const char *const kNavNames[TSettingsForm::PageCount] = {
    "SetupNavButton", "PxsUINavButton", "SarUINavButton", "HallNavButton", "PxsGlobalNavButton", "PxsCh1NavButton",
    "MetalNavButton", "TimingsNavButton", "DeviceNavButton", "EngineeringNavButton", "DebugNavButton",
    "PxsCh0NavButton", "DataLogNavButton", "OtpNavButton"};

// Splits a BBGGRR value byte by byte; for example 0x00332211 gives red 0x11, green 0x22 and blue
// 0x33.
QColor FromBGR(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

// The flags drop the maximize button, because the window has a fixed size.
TSettingsForm::TSettingsForm(ISettingsHost &host, const QString &appStateFile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FHost(host), FAppStateFile(appStateFile)
{
    setObjectName("SettingsForm");
    setWindowTitle("Settings");
    setFont(PageKit::BaseFont());
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The grey fill covers the whole window, because the page scroll areas and the pages turn
    // their own fill off in BuildPages.
    palette.setColor(QPalette::Window, FromBGR(kBackground));
    // Disabled captions stay readable on the grey background.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x70, 0x70, 0x70));
    setPalette(palette);

    // Pages must exist before the layouts below add FPages.
    BuildPages();
    FHeader = new QLabel(kHeaders[pgSetup], this);
    FHeader->setObjectName("HeaderLabel");
    FHeader->setFont(TahomaPixelFont(16, true));
    FHeader->setStyleSheet("QLabel { background: #4a5a70; color: white; padding: 6px 12px; }");
    FHeader->setAccessibleName("Page");

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(FHeader);
    right->addWidget(FPages, 1);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The navigation takes std::array, so the C arrays are copied into arrays of the same length.
    std::array<const char *, PageCount> captions, names;
    std::copy(std::begin(kNavCaptions), std::end(kNavCaptions), captions.begin());
    std::copy(std::begin(kNavNames), std::end(kNavNames), names.begin());
    FNavigation = new TSettingsNavigation(captions, names, this);
    FNavigation->OnPageClick = [this](uint32_t page) { NavButtonClick(page); };
    FNavigation->OnUpdateAll = [this] { UpdateAllSettingsClick(); };
    // The radio belongs to the navigation column; the form only keeps a pointer to it for outside
    // callers.
    AfterAtiUpdateRadio = FNavigation->AfterAtiUpdateRadio;
    body->addWidget(FNavigation);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    BottomBar = new TSettingsBottomBar(this);
    layout->addWidget(BottomBar);
    connect(BottomBar->UndoButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(BottomBar->ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    // Close goes through closeEvent, which offers to apply pending changes first.
    connect(BottomBar->CloseButton, &QPushButton::clicked, this, [this] { close(); });

    // Callbacks are hooked only after every page and the bottom bar exist, because the handlers
    // use both.
    ConnectPages();
    // The model starts from what the fresh controls pack, with nothing pending.
    FModel.Clear();
    // Feeds the page's packed streaming selection back through its own setter.
    SetupPage->SetStreamingOptions(SetupPage->StreamingOptions());
}

TSettingsForm::~TSettingsForm()
{
    // A window that was never activated has neither loaded nor moved to a saved placement, so it
    // writes nothing.
    if (FFormActivated)
        SettingsFormState::Save(FAppStateFile, geometry(), isMaximized());  // a failure shows in the message list
}

// Each page goes into its own scroll area, so the stack index of a page is its position in the
// pages array. That array follows TPage: channel 1 sits at index 5 and channel 0 at index 11.
void TSettingsForm::BuildPages()
{
    FPages = new QStackedWidget(this);
    FPages->setObjectName("PageList");
    SetupPage = new TSetupPage(FPages);
    PxsUIPage = new TPxsUIPage(FPages);
    SarUIPage = new TSarUIPage(FPages);
    HallPage = new THallPage(FPages);
    PxsGlobalPage = new TPxsGlobalPage(FPages);
    ChannelPages = {new TPxsChannelPage(0, FPages), new TPxsChannelPage(1, FPages)};
    TimingPage = new TTimingPage(FPages);
    DevicePage = new TDevicePage(FPages);
    EngineeringPage = new TEngineeringPage(FPages);
    DebugPage = new TDebugPage(FPages);
    DataLogPage = new TDataLogPage(FPages);
    OtpPage = new TOtpPage(FPages);
    // The metal detect page is a plain widget with no controls.
    auto *metal = new QWidget(FPages);
    metal->setObjectName("MetalPage");
    QWidget *pages[PageCount] = {SetupPage, PxsUIPage, SarUIPage, HallPage, PxsGlobalPage, ChannelPages[1], metal,
                                 TimingPage, DevicePage, EngineeringPage, DebugPage, ChannelPages[0], DataLogPage,
                                 OtpPage};
    // A page taller or wider than the window scrolls instead of squeezing its controls
    // or cutting them off.
    for (QWidget *page : pages) {
        auto *area = new QScrollArea(FPages);
        // For example, a page named "MetalPage" gets the scroll area "MetalPageScroll".
        area->setObjectName(page->objectName() + "Scroll");
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setWidget(page);
        // With fill turned off on the viewport and on the page, the form's grey shows through.
        area->viewport()->setAutoFillBackground(false);
        page->setAutoFillBackground(false);
        FPages->addWidget(area);
    }
}

// Marks the button even when the page is already shown, so a repeat click still updates the
// highlight. The stack index equals the page number because BuildPages adds the pages in TPage
// order.
void TSettingsForm::NavButtonClick(uint32_t page)
{
    FNavigation->MarkPage(page);
    if (page == FActivePage)
        return;
    FPages->setCurrentIndex(int(page));
    FActivePage = page;
    if (page != pgOtp)  // the OTP page keeps the title of the page before it
        FHeader->setText(kHeaders[page]);
}

QString TSettingsForm::HeaderText() const
{
    return FHeader->text();
}

void TSettingsForm::ShowSettingsStatus(const QString &text)
{
    BottomBar->ShowStatus(text);
}

void TSettingsForm::ShowSettingsError(const QString &text)
{
    BottomBar->ShowError(text);
}

void TSettingsForm::HideSettingsStatus()
{
    BottomBar->HideStatus();
}

void TSettingsForm::HideSettingsError()
{
    BottomBar->HideError();
}

// Turning the mode on also shows the window and opens the Engineering page. Turning it off while
// the Engineering or Debug page is shown falls back to Setup, because both of their buttons become
// hidden.
void TSettingsForm::SetEngineeringMode(bool on)
{
    FEngineering = on;
    FNavigation->Button(pgEngineering)->setVisible(on);
    FNavigation->Button(pgDebug)->setVisible(on);
    for (TPxsChannelPage *page : ChannelPages)
        page->SetEngineering(on);
    TimingPage->SetEngineering(on);
    if (on) {
        show();
        NavButtonClick(pgEngineering);
    } else if (FActivePage == pgEngineering || FActivePage == pgDebug) {
        NavButtonClick(pgSetup);
    }
}

void TSettingsForm::SetV11Controls(bool on)
{
    HallPage->SetV11(on);
    TimingPage->SetV11(on);
    DevicePage->SetV11(on);
    DataLogPage->SetV11(on);
    PxsGlobalPage->DisableAcFilterRadio->show();
}

void TSettingsForm::ShowAtiErrorPanel()
{
    FNavigation->ShowAtiError(true);
}

bool TSettingsForm::AtiErrorPanelVisible() const
{
    return FNavigation->AtiErrorShown();
}

void TSettingsForm::HideAtiErrorPanel()
{
    FNavigation->ShowAtiError(false);
}

// Activation is caught here, before the base handling, to run FormActivate.
bool TSettingsForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

// After a close, the window comes back at the position closeEvent saved. At the first show it is
// centred on the primary screen. For example, with an available area of 1920×1040 at the origin,
// the centre is (959,519); the 704×562 rect's centre is (351,280), so the window moves to
// (608,239).
void TSettingsForm::showEvent(QShowEvent *e)
{
    if (FRunLTApply) {
        move(FRunLeft, FRunTop);
        FRunLTApply = false;
    } else if (!FShownOnce) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    FShownOnce = true;
    QWidget::showEvent(e);
}

void TSettingsForm::closeEvent(QCloseEvent *e)
{
    // Only a yes applies; a no or a failed apply still closes, and the unapplied edits stay in the
    // controls.
    if (FChanged && Prompts().Confirm("Changes have not been applied, do you want to apply these changes?"))
        ApplyButtonClick();
    // Makes the next activation re-select the page and take a fresh snapshot.
    DoActivate = true;
    FRunLeft = x();
    FRunTop = y();
    FRunLTApply = true;
    e->accept();
}

// Placement and recent files load only at the first activation. The page re-select and snapshot
// run only when DoActivate is set, which it is at construction and after each close.
void TSettingsForm::FormActivate()
{
    FFormActivated = true;
    if (FSetupFormIni) {
        FSetupFormIni = false;
        LoadFormState();
    }
    BottomBar->CloseButton->setFocus();
    if (DoActivate) {
        DoActivate = false;
        NavButtonClick(FActivePage);
        // The snapshot makes the shown page's current controls the baseline that Undo restores and
        // the change check compares against.
        TakeSnapshot(FActivePage);
    }
}

// Reads the saved placement and recent files. If loading fails, the host gets an error message and
// the window keeps its current place and the combo's items.
void TSettingsForm::LoadFormState()
{
    QList<QRect> monitors;
    for (QScreen *screen : QGuiApplication::screens())
        monitors << screen->geometry();
    TSettingsFormSaved saved;
    if (!SettingsFormState::Load(FAppStateFile, geometry(), monitors, saved)) {
        FHost.AddMessage(SettingsFormState::kLoadErrorText, true);
        return;
    }
    // Full paths and bare file names are appended in step, so index i names the same file in both
    // lists.
    for (const QString &path : saved.Recent) {
        RecentSettingsList << path;
        RecentSettingsListNames << QFileInfo(path).fileName();
    }
    if (!RecentSettingsListNames.isEmpty()) {
        SetupPage->SettingsFileCombo->clear();
        SetupPage->SettingsFileCombo->addItems(RecentSettingsListNames);
        // Index -1 leaves no file selected, even though the list is filled.
        SetupPage->SettingsFileCombo->setCurrentIndex(-1);
    }
    // Placement is applied only when the loaded data asks for it.
    if (!saved.Move)
        return;
    move(saved.Geometry.topLeft());
    if (saved.Maximize)
        showMaximized();
    else
        resize(saved.Geometry.size());  // the window's fixed size keeps its own
}

// ---- Change tracking, pack and unpack ----

void TSettingsForm::ConnectPages()
{
    // Global and channel edits share the single PXS setup block. FPxsSetNoChange silences them
    // while code unpacks values into the controls.
    PxsGlobalPage->OnChange = [this] { ChSetupOnClick(); };
    for (TPxsChannelPage *page : ChannelPages) {
        page->OnChange = [this] { ChSetupOnClick(); };
        // A customer-side channel change copies into the engineering controls of both channels
        // before the block is tracked (see LinkToEng).
        page->OnCustomerChange = [this] { LinkToEng(); };
    }
    PxsUIPage->OnChange = [this] { TrackBlock(TSettingsBlock::sbPxsUI); };
    SarUIPage->OnChange = [this] { TrackBlock(TSettingsBlock::sbSarUI); };
    HallPage->OnChange = [this] { TrackBlock(TSettingsBlock::sbHall); };
    // Lets the Hall page tell loads from user edits using the host's loading flag.
    HallPage->IsLoading = [this] { return FHost.LoadingSettings(); };
    // Sends the Hall block's read start address along with the first packed Hall value, which has
    // the zero-wheel bit set and is cut to its low byte.
    HallPage->OnZeroWheel = [this] {
        FHost.ZeroWheel({RegisterMap::Block(TSettingsBlock::sbHall).ReadStart,
                         uint8_t((FModel.FHallSetValues[0] | (1 << kZeroWheelBit)) & 0xFF)});
    };
    // The calibration table's ATI base belongs with the Hall settings.
    OtpPage->ATIBaseOTPSetup->OnClick = [this](QObject *) { TrackBlock(TSettingsBlock::sbHall); };
    TimingPage->OnChange = [this] { TrackBlock(TSettingsBlock::sbTiming); };
    DevicePage->OnChange = [this] { TrackBlock(TSettingsBlock::sbDevice); };
    SetupPage->OnStreamChange = [this] { StreamChangeClick(); };
    SetupPage->OnSetupChange = [this] { SetupChecksChangeClick(); };

    connect(PxsUIPage->ReadAllButton, &QPushButton::clicked, this, [this] { ReadBlockClick(TSettingsBlock::sbPxsUI); });
    connect(SarUIPage->ReadAllButton, &QPushButton::clicked, this, [this] { ReadBlockClick(TSettingsBlock::sbSarUI); });
    connect(TimingPage->ReadAllButton, &QPushButton::clicked, this,
            [this] { ReadBlockClick(TSettingsBlock::sbTiming); });
    connect(DevicePage->ReadAllButton, &QPushButton::clicked, this,
            [this] { ReadBlockClick(TSettingsBlock::sbDevice); });
    connect(EngineeringPage->PowerButton, &QPushButton::clicked, this, [this] { FHost.PowerButtonClick(); });
    connect(EngineeringPage->ShowSendButton, &QPushButton::clicked, this, [this] { FHost.ShowSendCommands(); });
}

// The change check of a register block: code that sets controls under the loading flag
// is not a user edit.
void TSettingsForm::TrackBlock(TSettingsBlock block)
{
    // Controls set while the host is loading settings are not user edits, so they neither repack
    // nor mark the block changed.
    if (FHost.LoadingSettings())
        return;
    PackBlock(block);
    FModel.UpdateChanged(block);
    CheckChanges();
}

// Skipped while SetPxsSetupValues or a caller holds FPxsSetNoChange, so unpacking does not flag
// the block it is filling.
void TSettingsForm::ChSetupOnClick()
{
    if (FPxsSetNoChange)
        return;
    TrackBlock(TSettingsBlock::sbPxsSetup);
}

void TSettingsForm::StreamChangeClick()
{
    GetStreamingSetup();
    // Compares with the previous selection, so ticking an option and unticking it again clears the
    // pending state.
    FStreamSetupChanged = FPrevSetup != FCurSetup;
    CheckChanges();
}

void TSettingsForm::SetupChecksChangeClick()
{
    GetSetupCheckStates();
    FSetupChecksChanged = FCurSetupCheckStates != FPrevSetupCheckStates;
    CheckChanges();
}

// Acts only on a change of state, so the status text and the pending marker are set once per
// switch rather than on every edit.
void TSettingsForm::CheckChanges()
{
    const bool any = FStreamSetupChanged || FSetupChecksChanged || FModel.AnyChanged();
    if (any && !FChanged) {
        FChanged = true;
        BottomBar->ShowPending(true);
        ShowSettingsStatus("Changes not yet applied...");
    } else if (!any && FChanged) {
        FChanged = false;
        BottomBar->ShowPending(false);
        HideSettingsStatus();
    }
}

// Copies one block's controls into the model's current values. Blocks with no case here keep
// whatever values the model holds.
void TSettingsForm::PackBlock(TSettingsBlock block)
{
    switch (block) {
    case TSettingsBlock::sbPxsSetup: GetPxsSetupValues(); break;
    case TSettingsBlock::sbPxsUI: GetPxsUIValues(); break;
    case TSettingsBlock::sbSarUI: GetSarUIValues(); break;
    case TSettingsBlock::sbHall: GetHallSetValues(); break;
    case TSettingsBlock::sbTiming: GetTimValues(); break;
    case TSettingsBlock::sbDevice: GetDeviceSetValues(); break;
    default: break;  // the register-less blocks have no controls
    }
}

// Writes a block's previous values back into its controls. sbChannels has no register values to
// restore.
void TSettingsForm::UnpackPrevious(TSettingsBlock block)
{
    switch (block) {
    case TSettingsBlock::sbPxsSetup: SetPxsSetupValues(FModel.FPrevPXSSetupValues); break;
    case TSettingsBlock::sbPxsUI: SetPxsUIValues(FModel.FPrevPxsUIValues); break;
    case TSettingsBlock::sbSarUI: SetSarUIValues(FModel.FPrevSarUIValues); break;
    case TSettingsBlock::sbHall: SetHallSetValues(FModel.FPrevHallSetValues); break;
    case TSettingsBlock::sbAls: SetAlsSetValues(FModel.FPrevAlsSetValues); break;
    case TSettingsBlock::sbAcIR: SetAcIRValues(FModel.FPrevAcIRValues); break;
    case TSettingsBlock::sbThr: SetThrValues(FModel.FPrevThrValues); break;
    case TSettingsBlock::sbTiming: SetTimValues(FModel.FPrevTimValues); break;
    case TSettingsBlock::sbDevice: SetDeviceSetValues(FModel.FPrevDeviceSetValues); break;
    case TSettingsBlock::sbChannels: break;
    }
}

// Each channel page fills the channel slot given by its own channel number, so the order of
// ChannelPages does not matter.
void TSettingsForm::GetPxsSetupValues()
{
    TPxsSetupFields f;
    PxsGlobalPage->Fill(f);
    for (TPxsChannelPage *page : ChannelPages)
        page->Fill(f.Channel[size_t(page->Channel())]);
    FModel.GetPxsSetupValues(f);
}

void TSettingsForm::SetPxsSetupValues(const std::array<int32_t, 10> &Data)
{
    // Restoring the saved value, not false, keeps an outer caller's hold in place after this
    // returns.
    const bool held = FPxsSetNoChange;  // a read or load may already hold it
    FPxsSetNoChange = true;
    TPxsSetupFields f;
    FModel.SetPxsSetupValues(Data, f);
    PxsGlobalPage->Show(f);
    for (TPxsChannelPage *page : ChannelPages)
        page->Show(f.Channel[size_t(page->Channel())]);
    // The engineering controls are unpacked, so they are copied into the customer controls under
    // FEngUpdate. That keeps LinkToEng from copying them straight back.
    LinkEngToCh();
    FPxsSetNoChange = held;
}

void TSettingsForm::GetPxsUIValues()
{
    TPxsUIFields f;
    PxsUIPage->Fill(f);
    FModel.GetPxsUIValues(f);
}

void TSettingsForm::SetPxsUIValues(const std::array<int32_t, 5> &Data)
{
    TPxsUIFields f;
    FModel.SetPxsUIValues(Data, f);
    PxsUIPage->Show(f);
}

void TSettingsForm::GetSarUIValues()
{
    TSarUIFields f;
    SarUIPage->Fill(f);
    FModel.GetSarUIValues(f);
}

void TSettingsForm::SetSarUIValues(const std::array<int32_t, 6> &Data)
{
    TSarUIFields f;
    FModel.SetSarUIValues(Data, f);
    SarUIPage->Show(f);
}

void TSettingsForm::GetHallSetValues()
{
    THallFields f;
    HallPage->Fill(f);
    FModel.GetHallSetValues(f, V11());
}

void TSettingsForm::SetHallSetValues(const std::array<int32_t, 16> &Data)
{
    THallFields f;
    // Filling first means fields that Data does not set keep their current control values when the
    // page is shown again.
    HallPage->Fill(f);  // an earlier chip leaves the version 1.1 fields as they are
    FModel.SetHallSetValues(Data, V11(), f);
    HallPage->Show(f);
}

void TSettingsForm::GetDeviceSetValues()
{
    TDeviceFields f;
    DevicePage->Fill(f);
    FModel.GetDeviceSetValues(f, V11());
    // On a version 1.1 chip, packing the device page also enables its always-stream control.
    if (V11())
        DevicePage->EnableAlwaysStream();
}

void TSettingsForm::SetDeviceSetValues(const std::array<int32_t, 3> &Data)
{
    TDeviceFields f;
    // Filled first so fields that Data leaves alone keep what the controls show, as in
    // SetHallSetValues.
    DevicePage->Fill(f);
    FModel.SetDeviceSetValues(Data, V11(), f);
    DevicePage->Show(f);
}

void TSettingsForm::GetTimValues()
{
    TTimFields f;
    TimingPage->Fill(f);
    FModel.GetTimValues(f, V11());
}

void TSettingsForm::SetTimValues(const std::array<int32_t, 6> &Data)
{
    TTimFields f;
    TimingPage->Fill(f);
    FModel.SetTimValues(Data, V11(), f);
    TimingPage->Show(f);
}

void TSettingsForm::GetStreamingSetup()
{
    FCurSetup = SetupPage->StreamingOptions();
}

void TSettingsForm::SetStreamingSetup(uint16_t Data)
{
    SetupPage->SetStreamingOptions(Data);
}

void TSettingsForm::GetSetupCheckStates()
{
    FCurSetupCheckStates = SetupPage->CheckStates();
}

void TSettingsForm::SetSetupCheckStates(const TSetupCheckStates &Data)
{
    SetupPage->SetCheckStates(Data);
}

// Returns at once while LinkEngToCh is copying the other way, so the two links do not feed each
// other.
void TSettingsForm::LinkToEng()
{
    if (FEngUpdate)
        return;
    // Both channel pages are linked at once, whichever one raised the change.
    for (TPxsChannelPage *page : {ChannelPages[0], ChannelPages[1]})
        page->CustomerToEngineering();
    ChSetupOnClick();
}

void TSettingsForm::LinkEngToCh()
{
    FEngUpdate = true;
    for (TPxsChannelPage *page : {ChannelPages[0], ChannelPages[1]})
        page->EngineeringToCustomer();
    FEngUpdate = false;
}

// ---- Reset, Undo, snapshots ----

void TSettingsForm::ResetDefault()
{
    GetStreamingSetup();
    FPrevSetup = FCurSetup;
    FStreamSetupChanged = false;
    GetSetupCheckStates();
    FPrevSetupCheckStates = FCurSetupCheckStates;
    FSetupChecksChanged = false;
    for (TSettingsBlock block : {TSettingsBlock::sbPxsSetup, TSettingsBlock::sbPxsUI, TSettingsBlock::sbSarUI,
                                 TSettingsBlock::sbHall, TSettingsBlock::sbAls, TSettingsBlock::sbAcIR,
                                 TSettingsBlock::sbThr, TSettingsBlock::sbTiming, TSettingsBlock::sbDevice}) {
        // Pack comes first, so the previous values are taken from the controls as they now stand.
        PackBlock(block);
        FModel.TakeAsPrevious(block);
    }
    if (AtiErrorPanelVisible())
        HideAtiErrorPanel();
    HideSettingsError();
}

// Restores only what is marked changed. The host's loading flag is held across the unpack, so the
// controls' change callbacks are ignored by TrackBlock. CheckChanges then clears the pending
// state.
void TSettingsForm::CancelButtonClick()
{
    HideSettingsStatus();
    FHost.SetLoadingSettings(true);
    if (FStreamSetupChanged) {
        SetStreamingSetup(FPrevSetup);
        FStreamSetupChanged = false;
    }
    if (FSetupChecksChanged) {
        SetSetupCheckStates(FPrevSetupCheckStates);
        // Any min/max message from a failed apply no longer applies once the old values are back.
        SetupPage->BarGraphMessageLabel->clear();
        FSetupChecksChanged = false;
    }
    for (TSettingsBlock block : {TSettingsBlock::sbPxsSetup, TSettingsBlock::sbPxsUI, TSettingsBlock::sbSarUI,
                                 TSettingsBlock::sbHall, TSettingsBlock::sbAls, TSettingsBlock::sbAcIR,
                                 TSettingsBlock::sbThr, TSettingsBlock::sbTiming, TSettingsBlock::sbDevice}) {
        TModelBlockRef ref = FModel.Block(block);
        if (!ref.Changed)
            continue;
        UnpackPrevious(block);
        ref.Changed = false;
    }
    FHost.SetLoadingSettings(false);
    HideSettingsError();
    CheckChanges();
}

// Activation copies the shown page's controls into its block's previous values; the
// changed flag stays as it is.
void TSettingsForm::TakeSnapshot(uint32_t page)
{
    static const TSettingsBlock kSnapshot[] = {
        TSettingsBlock::sbChannels /* page 0: streaming and setup checks */, TSettingsBlock::sbPxsUI,
        TSettingsBlock::sbSarUI, TSettingsBlock::sbHall, TSettingsBlock::sbAls, TSettingsBlock::sbAcIR,
        TSettingsBlock::sbThr, TSettingsBlock::sbTiming, TSettingsBlock::sbDevice};
    if (page == pgSetup) {
        GetStreamingSetup();
        FPrevSetup = FCurSetup;
        GetSetupCheckStates();
        FPrevSetupCheckStates = FCurSetupCheckStates;
        return;
    }
    TSettingsBlock block;
    if (page == pgPxsCh0)
        block = TSettingsBlock::sbPxsSetup;
    else if (page < std::size(kSnapshot))
        block = kSnapshot[page];
    else
        return;
    PackBlock(block);
    TModelBlockRef ref = FModel.Block(block);
    // Previous values become the current ones, so a change check straight after finds no
    // difference for this block.
    std::copy(ref.Values.begin(), ref.Values.end(), ref.Prev.begin());
}

// ---- Apply and reads ----

void TSettingsForm::ApplyButtonClick()
{
    HideSettingsStatus();
    if (FStreamSetupChanged) {
        GetStreamingSetup();
        // A selection of zero means no option is ticked. Count Samples is ticked in its place and
        // the apply stops, which leaves the new selection pending.
        if (FCurSetup == 0) {
            Prompts().Error("At least 1 selection must be active in Streaming Setup!");
            // Ticked for the user: tracked as the user's own tick would be.
            SetupPage->CountSamplesCheck->setChecked(true);
            StreamChangeClick();
            return;
        }
        // Refused (the stream would not stop, an address was rejected): the selection
        // stays pending like a block whose write failed.
        if (!FHost.ApplyStreamingSetup()) {
            ShowSettingsError("Could not update settings");
            return;
        }
        // Read again after the host applied it, so the baseline is what the page now shows.
        GetStreamingSetup();
        FPrevSetup = FCurSetup;
        FStreamSetupChanged = false;
        CheckChanges();
    }
    if (FSetupChecksChanged && !ApplySetupChecks())
        return;
    for (TSettingsBlock block : BlockWrites::kApplyOrder) {
        if (!FModel.Block(block).Changed)
            continue;
        if (!ApplyBlock(block)) {
            ShowSettingsError("Could not update settings");
            return;
        }
        HideSettingsError();
        PackBlock(block);
        FModel.TakeAsPrevious(block);
        CheckChanges();
    }
}

// Each group of check-state indices triggers its own host call only when one of them differs from
// the baseline. For indices 3 to 5, the axis is set only when both Y edits hold text and min is
// below max. For example, min 50 with max 50 fails and keeps everything pending.
bool TSettingsForm::ApplySetupChecks()
{
    GetSetupCheckStates();
    const TSetupCheckStates &cur = FCurSetupCheckStates;
    const TSetupCheckStates &prev = FPrevSetupCheckStates;
    auto differs = [&](std::initializer_list<int> indices) {
        for (int i : indices)
            if (cur[size_t(i)] != prev[size_t(i)])
                return true;
        return false;
    };
    if (differs({0}))
        FHost.VoltageComboChange();
    if (differs({1}))
        FHost.Delta();
    if (differs({2, 6, 7, 8}))
        FHost.CommsChange();
    if (differs({3, 4, 5}) && !SetupPage->YMinEdit->IsEmpty() && !SetupPage->YMaxEdit->IsEmpty()) {
        if (cur[3] >= cur[4]) {
            SetupPage->BarGraphMessageLabel->setText("Min value must be smaller than Max value!");
            ShowSettingsError("Could not update settings");
            return false;
        }
        FHost.SetBarGraphAxis(cur[3], cur[4], cur[5]);
        SetupPage->BarGraphMessageLabel->clear();
    }
    // Reached only on success, even when no group differed, so the baseline always moves up to the
    // current states.
    FPrevSetupCheckStates = FCurSetupCheckStates;
    FSetupChecksChanged = false;
    CheckChanges();
    return true;
}

// For the device block, the order of the mode switch and the write depends on the direction.
// Entering event mode switches before the write. Leaving it writes first and switches only if the
// write succeeds.
bool TSettingsForm::ApplyBlock(TSettingsBlock block)
{
    const TBlockWrite write = BlockWrites::For(FModel, block, V11());
    if (block != TSettingsBlock::sbDevice)
        return FHost.WriteBlock(write);
    // The chip's event mode follows the device page's "Mode".
    constexpr int kEventMode = 1;
    // ItemIndex 1 of the Mode radio group is event mode.
    const bool eventMode = DevicePage->ModeRadio->ItemIndex() == kEventMode;
    if (eventMode && !FHost.EventMode()) {
        FHost.SetEventMode(true);
        return FHost.WriteBlock(write);
    }
    if (!eventMode && FHost.EventMode()) {
        if (!FHost.WriteBlock(write))
            return false;  // the chip is still in event mode
        FHost.SetEventMode(false);
        return true;
    }
    return FHost.WriteBlock(write);
}

// When the read fails, nothing is re-baselined, so pending edits and their marker stay.
void TSettingsForm::UpdateAllSettingsClick()
{
    HideSettingsStatus();
    HideSettingsError();
    if (!FHost.ReadFromDevice()) {
        ShowSettingsError("Error reading all settings!");
        return;
    }
    if (AtiErrorPanelVisible())
        HideAtiErrorPanel();
    ResetDefault();
    CheckChanges();
    ShowSettingsStatus("All settings updated from device");
}

// Only after the host reports a good read are the controls repacked and made the block's baseline;
// a failure leaves the block's state as it was.
void TSettingsForm::ReadBlockClick(TSettingsBlock block)
{
    if (!FHost.ReadBlock(block)) {
        ShowSettingsError("Could not update settings");
        return;
    }
    HideSettingsError();
    PackBlock(block);
    FModel.TakeAsPrevious(block);
    CheckChanges();
}

QPushButton *TSettingsForm::NavButton(uint32_t page) const
{
    return FNavigation->Button(page);
}

QString TSettingsForm::DebugAddress(int i) const
{
    // The index i picks one of the Debug page's address edits; the header sets their count at
    // DebugAddressCount.
    return DebugPage->AddressEdits.at(size_t(i))->text();
}

void TSettingsForm::SetDebugAddress(int i, const QString &text)
{
    DebugPage->AddressEdits.at(size_t(i))->setText(text);
}
