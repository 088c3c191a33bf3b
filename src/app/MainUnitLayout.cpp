// The main window's controls: menu, left column and display area, with the names,
// captions and design values the rest of the program relies on.

#include "app/MainUnit.h"

#include "live/BarGraph.h"
#include "live/ChannelStrip.h"
#include "live/FlagsEventsGroup.h"
#include "live/LiveDisplay.h"
#include "dialogs/AboutDialogUnit.h"
#include "dialogs/HintTipsUnit.h"
#include "widgets/ValueLabel.h"
#include "widgets/WidgetColours.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Copies the widget's font, changes only its weight and sets the copy back, because font() returns
// a value and editing it alone would not reach the widget; passing false clears the bold.
void SetBold(QWidget *w, bool bold = true)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

// The local name for PaintColours, called below with a widget, a text colour and a second colour
// (an empty QColor() for CtLabel).
constexpr auto SetColors = PaintColours;

// The second colour of the tool panel CtPanel.
const QColor LightGrey(240, 240, 240);
} // namespace

// Builds the menu bar with the object names other code looks the actions up by. Several actions
// start disabled or hidden and are switched on elsewhere, so the starting state set here is part
// of the window's contract.
void TMainForm::CreateMenu()
{
    QMenuBar *bar = menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    RecordSession1 = file->addAction(QStringLiteral("Record Session..."));
    RecordSession1->setObjectName(QStringLiteral("RecordSession1"));
    connect(RecordSession1, &QAction::triggered, this, &TMainForm::RecordSessionClick);
    OpenSession1 = file->addAction(QStringLiteral("Open Session..."));
    OpenSession1->setObjectName(QStringLiteral("OpenSession1"));
    connect(OpenSession1, &QAction::triggered, this, &TMainForm::OpenSessionClick);
    file->addSeparator();
    ExportHFile1 = file->addAction(QStringLiteral("Export H File"));
    ExportHFile1->setObjectName(QStringLiteral("ExportHFile1"));
    ExportHFile1->setEnabled(false); // enabled while streaming
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("&Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    // close() goes through closeEvent, which this window overrides, so "Exit" takes the same path
    // as closing the window's frame.
    connect(Exit1, &QAction::triggered, this, &QWidget::close);

    // A bare action on the menu bar rather than a menu; it runs the same handler as the left
    // column's Settings button.
    Settings1 = bar->addAction(QStringLiteral("Settings"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    connect(Settings1, &QAction::triggered, this, &TMainForm::SettingsButtonClick);

    QMenu *options = bar->addMenu(QStringLiteral("&Options"));
    ResetSettings1 = options->addAction(QStringLiteral("Reset application saved settings"));
    ResetSettings1->setObjectName(QStringLiteral("ResetSettings1"));
    connect(ResetSettings1, &QAction::triggered, this, &TMainForm::ResetSettingsClick);
    ShowHoverHints1 = options->addAction(QStringLiteral("Show hover hints"));
    ShowHoverHints1->setObjectName(QStringLiteral("ShowHoverHints1"));
    ShowHoverHints1->setCheckable(true);
    ShowHoverHints1->setChecked(true);
    options->addSeparator();
    ReadAllSettings1 = options->addAction(QStringLiteral("Read all settings from the device"));
    ReadAllSettings1->setObjectName(QStringLiteral("ReadAllSettings1"));
    ReadAllSettings1->setEnabled(false); // until the Settings window's host is bound
    ShowSendCommands1 = options->addAction(QStringLiteral("Show Send Commands"));
    ShowSendCommands1->setObjectName(QStringLiteral("ShowSendCommands1"));
    connect(ShowSendCommands1, &QAction::triggered, this, &TMainForm::ShowSendCommands1Click);
    options->addSeparator();
    NotifyOnReset1 = options->addAction(QStringLiteral("Notify on device reset"));
    NotifyOnReset1->setObjectName(QStringLiteral("NotifyOnReset1"));
    NotifyOnReset1->setCheckable(true);
    NotifyOnReset1->setChecked(true);

    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    MeasureSnr1 = tools->addAction(QStringLiteral("Measure SNR..."));
    MeasureSnr1->setObjectName(QStringLiteral("MeasureSnr1"));
    connect(MeasureSnr1, &QAction::triggered, this, &TMainForm::MeasureSnrClick);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    // In Qt action text "&&" shows one literal ampersand instead of marking a mnemonic.
    HintsTips1 = help->addAction(QStringLiteral("Hints && Tips"));
    HintsTips1->setObjectName(QStringLiteral("HintsTips1"));
    HintsTips1->setVisible(false);
    // HintTipsForm is a global dialog that may not exist yet, so the action does nothing until it
    // does; exec() runs it modally.
    connect(HintsTips1, &QAction::triggered, this, [] {
        if (HintTipsForm)
            HintTipsForm->exec();
    });
    CheckForUpdates1 = help->addAction(QStringLiteral("Check for updates"));
    CheckForUpdates1->setObjectName(QStringLiteral("CheckForUpdates1"));
    CheckForUpdates1->setEnabled(false); // until the update checker exists
    connect(CheckForUpdates1, &QAction::triggered, this, &TMainForm::CheckForUpdates);
    help->addSeparator();
    About1 = help->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
    // Same guard as Hints & Tips: nothing opens until the global AboutDialog has been created.
    connect(About1, &QAction::triggered, this, [] {
        if (AboutDialog)
            AboutDialog->exec();
    });

    UpdatesAvailable1 = bar->addAction(QStringLiteral("Updates Available"));
    UpdatesAvailable1->setObjectName(QStringLiteral("UpdatesAvailable1"));
    UpdatesAvailable1->setVisible(false);
    connect(UpdatesAvailable1, &QAction::triggered, this, &TMainForm::UpdatesAvailable1Click);
}

// Must run before CreateDisplayArea: it creates LiveDisplay, whose bar graph and channel strip
// CreateDisplayArea then takes over.
void TMainForm::CreateLeftColumn(QWidget *parent)
{
    LeftPanel = new QFrame(parent);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    // With ContainerPanel's minimum width of 1266 - 253 = 1013, the two columns together fill
    // exactly the design client width of 1266.
    LeftPanel->setFixedWidth(LeftPanelWidth);
    auto *column = new QVBoxLayout(LeftPanel);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);

    // The tool the program works with.
    auto *ctGroup = new QGroupBox(QStringLiteral("Tolvex Configuration Tool"), LeftPanel);
    ctGroup->setObjectName(QStringLiteral("CtGroup"));
    auto *ctLayout = new QVBoxLayout(ctGroup);
    CtPanel = new QFrame(ctGroup);
    CtPanel->setObjectName(QStringLiteral("CtPanel"));
    CtPanel->setFrameShape(QFrame::StyledPanel);
    CtPanel->setMinimumHeight(30);
    SetColors(CtPanel, Qt::black, LightGrey);
    auto *ctPanelLayout = new QHBoxLayout(CtPanel);
    ctPanelLayout->setContentsMargins(4, 2, 4, 2);
    // Starts red and bold with "No device(s) connected", the state before any tool is found.
    CtLabel = new TValueLabel(QStringLiteral("CtLabel"), QStringLiteral("Configuration tool"),
                              QStringLiteral("No device(s) connected"), CtPanel);
    CtLabel->setAlignment(Qt::AlignCenter);
    SetBold(CtLabel);
    SetColors(CtLabel, Qt::red, QColor());
    ctPanelLayout->addWidget(CtLabel);
    CtSetupButton = new QPushButton(QStringLiteral("Setup Configuration Tool"), ctGroup);
    CtSetupButton->setObjectName(QStringLiteral("CtSetupButton"));
    CtSetupButton->setEnabled(false);
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("Device Version : "), ctGroup));
    VersionLabel = new TValueLabel(QStringLiteral("VersionLabel"), QStringLiteral("Device Version"), QStringLiteral("N/A"), ctGroup);
    SetBold(VersionLabel);
    versionRow->addWidget(VersionLabel, 1);
    ctLayout->addWidget(CtPanel);
    ctLayout->addWidget(CtSetupButton);
    ctLayout->addLayout(versionRow);
    column->addWidget(ctGroup);

    // Streaming control.
    auto *streamGroup = new QGroupBox(QStringLiteral("Streaming"), LeftPanel);
    streamGroup->setObjectName(QStringLiteral("StreamingGroup"));
    auto *streamLayout = new QGridLayout(streamGroup);
    // Every stream button gets its icon through StreamIcon, which caches one icon per pixmap kind
    // in FStreamIcons instead of asking the style for a new one each time.
    const auto makeButton = [&](const QString &name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(StreamIcon(icon), caption, streamGroup);
        b->setObjectName(name);
        b->setMinimumHeight(32);
        SetBold(b);
        return b;
    };
    StartButton = makeButton(QStringLiteral("StartButton"), QStringLiteral("Start"), QStyle::SP_MediaPlay);
    PauseButton = makeButton(QStringLiteral("PauseButton"), QStringLiteral("Pause"), QStyle::SP_MediaPause);
    ScopeButton = makeButton(QStringLiteral("ScopeButton"), QStringLiteral("Scope"), QStyle::SP_FileDialogContentsView);
    SettingsButton = makeButton(QStringLiteral("SettingsButton"), QStringLiteral("Settings"), QStyle::SP_FileDialogDetailedView);
    // Start and Pause begin disabled; Scope and Settings are usable at once.
    StartButton->setEnabled(false);
    PauseButton->setEnabled(false);
    streamLayout->addWidget(StartButton, 0, 0);
    streamLayout->addWidget(PauseButton, 0, 1);
    streamLayout->addWidget(ScopeButton, 1, 0);
    streamLayout->addWidget(SettingsButton, 1, 1);
    column->addWidget(streamGroup);

    // The live display's "Flags && Events" group sits in this column; the display itself
    // goes to the right-hand panel (CreateDisplayArea).
    LiveDisplay = new TLiveDisplay(nullptr, LeftPanel);
    // The member labels alias the group's own widgets, so the rest of the window can reach them
    // under their design names without going through LiveDisplay.
    TFlagsEventsGroup *flags = LiveDisplay->FlagsGroup;
    PowerModesLabel = flags->PowerModesLabel;
    ATIBLabel = flags->ATIBLabel;
    LPLabel = flags->LPLabel;
    NPSegLabel = flags->NPSegLabel;
    ResetLabel = flags->ResetLabel;
    // The first and last entries of EventLabels stand for the global and hall-cover event labels.
    FEGlobalLabel = flags->EventLabels.front();
    FEHallCoverLabel = flags->EventLabels.back();
    column->addWidget(flags);

    auto *messagesCaption = new QLabel(QStringLiteral("Messages"), LeftPanel);
    SetBold(messagesCaption);
    column->addWidget(messagesCaption);
    MessageBox = new TTvxListBox(LeftPanel);
    MessageBox->setObjectName(QStringLiteral("MessageBox"));
    MessageBox->setAccessibleName(QStringLiteral("Messages"));
    messagesCaption->setBuddy(MessageBox);
    // Qt matches the nearest installed font if Tahoma is absent; the 11-pixel size is kept either
    // way.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    MessageBox->setFont(tahoma);
    MessageBox->SetAutoScroll(true);
    MessageBox->SetInfoBackgroundColor(QColor(0xF0, 0xFF, 0xF0));
    MessageBox->SetInfoTextColor(QColor(0x00, 0x80, 0x00));
    MessageBox->SetErrorBackgroundColor(QColor(0xFF, 0xF0, 0xF0));
    MessageBox->SetErrorTextColor(QColor(0xFF, 0x00, 0x00));
    MessageBox->SetSelectedColor(QColor(0xD7, 0xEB, 0xFF));
    MessageBox->SetMouseOverColor(QColor(0xE9, 0xE9, 0xE9));
    MessageBox->SetMouseHighlight(true);
    MessageBox->SetItemsPrefix(QStringLiteral(" "));
    MessageBox->SetAutoClear(20);
    // The session log starts with the list, so it holds the very first message.
    MessageBox->SetSessionLogPath(TTvxListBox::DefaultSessionLogPath());
    column->addWidget(MessageBox, 1);

    connect(CtSetupButton, &QPushButton::clicked, this, &TMainForm::CtSetupButtonClick);
    // Events on the tool panel and its label pass through this window's eventFilter before
    // reaching them.
    CtPanel->installEventFilter(this);
    CtLabel->installEventFilter(this);
    connect(ScopeButton, &QPushButton::clicked, this, &TMainForm::ScopeButtonClick);
    connect(SettingsButton, &QPushButton::clicked, this, &TMainForm::SettingsButtonClick);
}

// Builds the right-hand side: the live display on white in BarPanel above the wheel view in
// ViewPanel. It relies on LiveDisplay from CreateLeftColumn, and the strip that
// CreateCalibrationControls inserts before ViewPanel needs this column's layout.
void TMainForm::CreateDisplayArea(QWidget *parent)
{
    ContainerPanel = new QFrame(parent);
    ContainerPanel->setObjectName(QStringLiteral("ContainerPanel"));
    // Never squeezed below its design size: the window scrolls instead.
    ContainerPanel->setMinimumSize(DesignClientWidth - LeftPanelWidth, DesignClientHeight);
    auto *layout = new QVBoxLayout(ContainerPanel);
    layout->setContentsMargins(0, 4, 4, 4);
    layout->setSpacing(4);

    BarPanel = new QFrame(ContainerPanel);
    BarPanel->setObjectName(QStringLiteral("BarPanel"));
    BarPanel->setFrameShape(QFrame::StyledPanel);
    BarPanel->setAutoFillBackground(true);
    QPalette white = BarPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    BarPanel->setPalette(white);
    auto *barLayout = new QVBoxLayout(BarPanel);

    barLayout->setContentsMargins(0, 0, 0, 0);
    // addWidget reparents the live display from LeftPanel into BarPanel; its flags group stays in
    // the left column, where it was added earlier.
    barLayout->addWidget(LiveDisplay);
    BarGraph = LiveDisplay->BarGraph;
    BarGraph->setAccessibleName(QStringLiteral("Bar graph"));
    TChannelStrip *strip = LiveDisplay->ChannelStrip;
    // Copying the std::array copies the pointers only, so FCHChecks and the label arrays point at
    // the strip's own widgets.
    FCHChecks = strip->CHChecks;
    AllCHsCheck = strip->AllCHsCheck;
    CSLbls = strip->CSLbls;
    LTALbls = strip->LTALbls;
    DTLbls = strip->DTLbls;
    BarAdrEdit1 = strip->BarAdrEdit1;
    BarAdrEdit2 = strip->BarAdrEdit2;
    // Stretch 3 here against 2 for ViewPanel: extra height is split 3:2, e.g. 100 spare pixels
    // give 60 to the bars and 40 to the wheel view.
    layout->addWidget(BarPanel, 3);

    ViewPanel = new QFrame(ContainerPanel);
    ViewPanel->setObjectName(QStringLiteral("ViewPanel"));
    ViewPanel->setAccessibleName(QStringLiteral("Wheel view"));
    ViewPanel->setFrameShape(QFrame::StyledPanel);
    SetColors(ViewPanel, Qt::white, QColor(3, 0, 55));
    ViewPanel->setMinimumHeight(250);
    auto *viewLayout = new QGridLayout(ViewPanel);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    // CreateWheelOutput fills the grid first; Image1 then takes rows 0-2 and columns 1-2, the same
    // cells CreateCalibrationControls later gives CalPanel, so the banner lies over the picture.
    CreateWheelOutput(*viewLayout);
    // The picture that lies under the 3D view until the wheel demo is loaded.
    Image1 = new QLabel(ViewPanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("KVR731"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/KVR731")).scaled(88, 88, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setAlignment(Qt::AlignCenter);
    viewLayout->addWidget(Image1, 0, 1, 3, 2, Qt::AlignCenter);
    // Only column 2 and row 2 stretch, so growth goes to the right and bottom of the view instead
    // of widening the wheel output cells.
    viewLayout->setColumnStretch(2, 1);
    viewLayout->setRowStretch(2, 1);
    layout->addWidget(ViewPanel, 2);
}

void TMainForm::PlaceAtDesignSize()
{
    // widgetResizable lets the content follow the viewport, but LeftPanel's fixed width and
    // ContainerPanel's minimum size stop it shrinking below 1266 x 696, so a smaller window
    // scrolls.
    FScrollArea = new QScrollArea(this);
    FScrollArea->setObjectName(QStringLiteral("ClientScroll"));
    FScrollArea->setFrameShape(QFrame::NoFrame);
    FScrollArea->setWidgetResizable(true);
    auto *content = new QWidget(FScrollArea);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Left column before display area, because CreateDisplayArea uses the LiveDisplay created in
    // CreateLeftColumn.
    CreateLeftColumn(content);
    CreateDisplayArea(content);
    row->addWidget(LeftPanel);
    // Only the display area stretches; the left column stays at its fixed 253 pixels.
    row->addWidget(ContainerPanel, 1);
    FScrollArea->setWidget(content);
    setCentralWidget(FScrollArea);
}
