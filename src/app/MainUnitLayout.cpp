// The main window's controls: menu, left column and display area, with the names,
// captions and design values the rest of the program relies on.

#include "app/MainUnit.h"

#include "dialogs/AboutDialogUnit.h"
#include "dialogs/HintTipsUnit.h"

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
#include <qcustomplot.h>

namespace {
QLabel *NamedLabel(const QString &name, const QString &text, const QString &accessible, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    if (!accessible.isEmpty())
        label->setAccessibleName(accessible);
    return label;
}

void SetBold(QWidget *w, bool bold = true)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

void SetColors(QWidget *w, const QColor &text, const QColor &background)
{
    w->setAutoFillBackground(background.isValid());
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, text);
    if (background.isValid())
        pal.setColor(QPalette::Window, background);
    w->setPalette(pal);
}

const QColor LightGrey(240, 240, 240);
} // namespace

void TMainForm::CreateMenu()
{
    QMenuBar *bar = menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    ExportHFile1 = file->addAction(QStringLiteral("Export H File"));
    ExportHFile1->setObjectName(QStringLiteral("ExportHFile1"));
    ExportHFile1->setEnabled(false); // enabled while streaming
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("&Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &QWidget::close);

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
    ReadAllSettings1->setEnabled(false); // the chip read comes with the settings transfers
    ShowSendCommands1 = options->addAction(QStringLiteral("Show Send Commands"));
    ShowSendCommands1->setObjectName(QStringLiteral("ShowSendCommands1"));
    connect(ShowSendCommands1, &QAction::triggered, this, &TMainForm::ShowSendCommands1Click);
    options->addSeparator();
    NotifyOnReset1 = options->addAction(QStringLiteral("Notify on device reset"));
    NotifyOnReset1->setObjectName(QStringLiteral("NotifyOnReset1"));
    NotifyOnReset1->setCheckable(true);
    NotifyOnReset1->setChecked(true);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    HintsTips1 = help->addAction(QStringLiteral("Hints && Tips"));
    HintsTips1->setObjectName(QStringLiteral("HintsTips1"));
    HintsTips1->setVisible(false);
    connect(HintsTips1, &QAction::triggered, this, [] {
        if (HintTipsForm)
            HintTipsForm->exec();
    });
    CheckForUpdates1 = help->addAction(QStringLiteral("Check for updates"));
    CheckForUpdates1->setObjectName(QStringLiteral("CheckForUpdates1"));
    CheckForUpdates1->setEnabled(false); // the update checker comes with the update work
    help->addSeparator();
    About1 = help->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
    connect(About1, &QAction::triggered, this, [] {
        if (AboutDialog)
            AboutDialog->exec();
    });

    UpdatesAvailable1 = bar->addAction(QStringLiteral("Updates Available"));
    UpdatesAvailable1->setObjectName(QStringLiteral("UpdatesAvailable1"));
    UpdatesAvailable1->setVisible(false);
}

void TMainForm::CreateLeftColumn(QWidget *parent)
{
    LeftPanel = new QFrame(parent);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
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
    CtLabel = NamedLabel(QStringLiteral("CtLabel"), QStringLiteral("No device(s) connected"),
                         QStringLiteral("Configuration tool"), CtPanel);
    CtLabel->setAlignment(Qt::AlignCenter);
    SetBold(CtLabel);
    SetColors(CtLabel, Qt::red, QColor());
    ctPanelLayout->addWidget(CtLabel);
    CtSetupButton = new QPushButton(QStringLiteral("Setup Configuration Tool"), ctGroup);
    CtSetupButton->setObjectName(QStringLiteral("CtSetupButton"));
    CtSetupButton->setEnabled(false);
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(QStringLiteral("Device Version : "), ctGroup));
    VersionLabel = NamedLabel(QStringLiteral("VersionLabel"), QStringLiteral("N/A"), QStringLiteral("Device Version"), ctGroup);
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
    const auto makeButton = [&](const QString &name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(style()->standardIcon(icon), caption, streamGroup);
        b->setObjectName(name);
        b->setMinimumHeight(32);
        SetBold(b);
        return b;
    };
    StartButton = makeButton(QStringLiteral("StartButton"), QStringLiteral("Start"), QStyle::SP_MediaPlay);
    PauseButton = makeButton(QStringLiteral("PauseButton"), QStringLiteral("Pause"), QStyle::SP_MediaPause);
    ScopeButton = makeButton(QStringLiteral("ScopeButton"), QStringLiteral("Scope"), QStyle::SP_FileDialogContentsView);
    SettingsButton = makeButton(QStringLiteral("SettingsButton"), QStringLiteral("Settings"), QStyle::SP_FileDialogDetailedView);
    StartButton->setEnabled(false);
    PauseButton->setEnabled(false);
    streamLayout->addWidget(StartButton, 0, 0);
    streamLayout->addWidget(PauseButton, 0, 1);
    streamLayout->addWidget(ScopeButton, 1, 0);
    streamLayout->addWidget(SettingsButton, 1, 1);
    column->addWidget(streamGroup);

    column->addWidget(CreateFlagsGroup(LeftPanel));

    auto *messagesCaption = new QLabel(QStringLiteral("Messages"), LeftPanel);
    SetBold(messagesCaption);
    column->addWidget(messagesCaption);
    MessageBox = new TTvxListBox(LeftPanel);
    MessageBox->setObjectName(QStringLiteral("MessageBox"));
    MessageBox->setAccessibleName(QStringLiteral("Messages"));
    messagesCaption->setBuddy(MessageBox);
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
    column->addWidget(MessageBox, 1);

    connect(CtSetupButton, &QPushButton::clicked, this, &TMainForm::CtSetupButtonClick);
    CtPanel->installEventFilter(this);
    CtLabel->installEventFilter(this);
    connect(ScopeButton, &QPushButton::clicked, this, &TMainForm::ScopeButtonClick);
    connect(SettingsButton, &QPushButton::clicked, this, &TMainForm::SettingsButtonClick);
}

QGroupBox *TMainForm::CreateFlagsGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Flags && Events"), parent);
    group->setObjectName(QStringLiteral("FlagsGroup"));
    auto *layout = new QVBoxLayout(group);

    auto *powerGroup = new QGroupBox(QStringLiteral("Power Modes"), group);
    auto *powerLayout = new QHBoxLayout(powerGroup);
    PowerModesLabel = NamedLabel(QStringLiteral("PowerModesLabel"), QStringLiteral("N/A"), QStringLiteral("Power Mode"), powerGroup);
    PowerModesLabel->setAlignment(Qt::AlignCenter);
    PowerModesLabel->setMinimumHeight(22);
    SetBold(PowerModesLabel);
    SetColors(PowerModesLabel, Qt::black, LightGrey);
    powerLayout->addWidget(PowerModesLabel);
    layout->addWidget(powerGroup);

    auto *flagsGroup = new QGroupBox(QStringLiteral("System Flags"), group);
    auto *flagsLayout = new QGridLayout(flagsGroup);
    flagsLayout->setVerticalSpacing(2);
    const auto flagRow = [&](int row, const QString &caption, const QString &name, const QString &accessible) {
        flagsLayout->addWidget(new QLabel(caption, flagsGroup), row, 0);
        QLabel *value = NamedLabel(name, QStringLiteral("No"), accessible, flagsGroup);
        SetBold(value);
        flagsLayout->addWidget(value, row, 1);
        return value;
    };
    ATIBLabel = flagRow(0, QStringLiteral("ATI Busy : "), QStringLiteral("ATIBLabel"), QStringLiteral("ATI Busy"));
    LPLabel = flagRow(1, QStringLiteral("Low Power : "), QStringLiteral("LPLabel"), QStringLiteral("Low Power"));
    NPSegLabel = flagRow(2, QStringLiteral("NP Seg Active: "), QStringLiteral("NPSegLabel"), QStringLiteral("NP Seg Active"));
    ResetLabel = flagRow(3, QStringLiteral("Reset : "), QStringLiteral("ResetLabel"), QStringLiteral("Reset"));
    flagsLayout->setColumnStretch(1, 1);
    layout->addWidget(flagsGroup);

    auto *eventsGroup = new QGroupBox(QStringLiteral("Events"), group);
    auto *eventsLayout = new QHBoxLayout(eventsGroup);
    const auto eventLabel = [&](const QString &name, const QString &caption) {
        QLabel *l = NamedLabel(name, caption, QString(), eventsGroup);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumHeight(22);
        SetColors(l, Qt::black, LightGrey);
        eventsLayout->addWidget(l);
        return l;
    };
    FEGlobalLabel = eventLabel(QStringLiteral("FEGlobalLabel"), QStringLiteral("Global Event"));
    FEHallCoverLabel = eventLabel(QStringLiteral("FEHallCoverLabel"), QStringLiteral("HALL Cover"));
    layout->addWidget(eventsGroup);
    return group;
}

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
    barLayout->setContentsMargins(6, 6, 6, 6);

    BarGraph = new QCustomPlot(BarPanel);
    BarGraph->setObjectName(QStringLiteral("BarGraph"));
    BarGraph->setAccessibleName(QStringLiteral("Bar graph"));
    BarGraph->setInteractions({});
    BarGraph->legend->setVisible(false);
    BarGraph->yAxis->setRange(0, 4500);
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    ticker->setTickStep(100);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    BarGraph->yAxis->setTicker(ticker);
    BarGraph->yAxis->setNumberFormat(QStringLiteral("f"));
    BarGraph->yAxis->setNumberPrecision(0);
    BarGraph->xAxis->setRange(-0.5, 5.5);
    BarGraph->xAxis->setTickLabels(false);
    BarGraph->xAxis->setTicks(false);
    BarGraph->xAxis->grid()->setVisible(false);
    BarGraph->yAxis->grid()->setPen(QPen(QColor(225, 225, 225), 1, Qt::DotLine));
    barLayout->addWidget(BarGraph, 1);
    CreateChannelStrip(BarPanel);
    layout->addWidget(BarPanel, 3);

    ViewPanel = new QFrame(ContainerPanel);
    ViewPanel->setObjectName(QStringLiteral("ViewPanel"));
    ViewPanel->setAccessibleName(QStringLiteral("Wheel view"));
    ViewPanel->setFrameShape(QFrame::StyledPanel);
    SetColors(ViewPanel, Qt::white, QColor(3, 0, 55));
    ViewPanel->setMinimumHeight(250);
    auto *viewLayout = new QGridLayout(ViewPanel);
    FilteredDegreesCaption = new QLabel(QStringLiteral("Filtered Degrees:"), ViewPanel);
    FilteredDegreesLabel = NamedLabel(QStringLiteral("FilteredDegreesLabel"), QStringLiteral("0"), QStringLiteral("Filtered Degrees"), ViewPanel);
    IntervalCaption = new QLabel(QStringLiteral("Interval:"), ViewPanel);
    IntervalLabel = NamedLabel(QStringLiteral("IntervalLabel"), QStringLiteral("0"), QStringLiteral("Interval"), ViewPanel);
    for (QLabel *l : {FilteredDegreesCaption, FilteredDegreesLabel, IntervalCaption, IntervalLabel}) {
        SetColors(l, Qt::white, QColor());
        l->setVisible(false); // shown for version 1.1 chips
    }
    viewLayout->addWidget(FilteredDegreesCaption, 0, 0);
    viewLayout->addWidget(FilteredDegreesLabel, 0, 1);
    viewLayout->addWidget(IntervalCaption, 1, 0);
    viewLayout->addWidget(IntervalLabel, 1, 1);
    // The picture that lies under the 3D view until the wheel demo is loaded.
    Image1 = new QLabel(ViewPanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("KVR731"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/KVR731")).scaled(88, 88, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setAlignment(Qt::AlignCenter);
    viewLayout->addWidget(Image1, 2, 0, 1, 3, Qt::AlignCenter);
    viewLayout->setColumnStretch(2, 1);
    viewLayout->setRowStretch(2, 1);
    layout->addWidget(ViewPanel, 2);
}

void TMainForm::CreateChannelStrip(QWidget *parent)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("ChannelStrip"));
    auto *grid = new QGridLayout(strip);
    FChannelGrid = grid;
    grid->setContentsMargins(0, 2, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    const QStringList rows{QStringLiteral("Count:"), QStringLiteral("LTA:"), QStringLiteral("Delta:")};
    for (int r = 0; r < rows.size(); ++r) {
        auto *caption = new QLabel(rows[r], strip);
        SetBold(caption);
        grid->addWidget(caption, 2 + r, 0, Qt::AlignRight);
    }
    // As wide as the graph's value axis, so the columns sit under their bars.
    grid->setColumnMinimumWidth(0, 52);
    AllCHsCheck = new QCheckBox(QStringLiteral("All"), strip);
    AllCHsCheck->setObjectName(QStringLiteral("AllCHsCheck"));
    AllCHsCheck->setChecked(true);
    grid->addWidget(AllCHsCheck, 1, 0, Qt::AlignRight);

    const auto centred = [&](const QString &name, const QString &accessible) {
        QLabel *l = NamedLabel(name, QStringLiteral("0"), accessible, strip);
        l->setAlignment(Qt::AlignCenter);
        SetBold(l);
        return l;
    };
    for (int ch = 0; ch < 8; ++ch) {
        const int col = 1 + ch;
        if (ch < 6) {
            QLabel *number = NamedLabel(QStringLiteral("CH%1Label").arg(ch), QString::number(ch), QString(), strip);
            number->setAlignment(Qt::AlignCenter);
            SetBold(number);
            grid->addWidget(number, 0, col);
        }
        auto *check = new QCheckBox(strip);
        check->setObjectName(QStringLiteral("CH%1Check").arg(ch));
        check->setAccessibleName(QStringLiteral("Channel %1").arg(ch));
        check->setChecked(ch < 6);
        FCHChecks[ch] = check;
        grid->addWidget(check, 1, col, Qt::AlignCenter);
        CSLbls[ch] = centred(QStringLiteral("CS%1Lbl").arg(ch), QStringLiteral("Count CH%1").arg(ch));
        grid->addWidget(CSLbls[ch], 2, col);
        if (ch < 6) {
            LTALbls[ch] = centred(QStringLiteral("LTA%1Lbl").arg(ch), QStringLiteral("LTA CH%1").arg(ch));
            DTLbls[ch] = centred(QStringLiteral("DT%1Lbl").arg(ch), QStringLiteral("Delta CH%1").arg(ch));
            grid->addWidget(LTALbls[ch], 3, col);
            grid->addWidget(DTLbls[ch], 4, col);
        }
        grid->setColumnStretch(col, 1);
    }
    const auto addressEdit = [&](const QString &name, int bar) {
        auto *edit = new QLineEdit(strip);
        edit->setObjectName(name);
        edit->setAccessibleName(QStringLiteral("Address of bar %1").arg(bar));
        edit->setMaxLength(4);
        edit->setMaximumWidth(48);
        edit->setAlignment(Qt::AlignCenter);
        return edit;
    };
    BarAdrEdit1 = addressEdit(QStringLiteral("BarAdrEdit1"), 6);
    BarAdrEdit2 = addressEdit(QStringLiteral("BarAdrEdit2"), 7);
    grid->addWidget(BarAdrEdit1, 0, 7, Qt::AlignCenter);
    grid->addWidget(BarAdrEdit2, 0, 8, Qt::AlignCenter);
    SetEngineeringControls(false);
    parent->layout()->addWidget(strip);
}

void TMainForm::PlaceAtDesignSize()
{
    FScrollArea = new QScrollArea(this);
    FScrollArea->setObjectName(QStringLiteral("ClientScroll"));
    FScrollArea->setFrameShape(QFrame::NoFrame);
    FScrollArea->setWidgetResizable(true);
    auto *content = new QWidget(FScrollArea);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    CreateLeftColumn(content);
    CreateDisplayArea(content);
    row->addWidget(LeftPanel);
    row->addWidget(ContainerPanel, 1);
    FScrollArea->setWidget(content);
    setCentralWidget(FScrollArea);
}
