// The main window's wheel: the "Wheel Output" group with its value labels, "Simulate
// Windows Scroll" and "Load Wheel Demo Settings", the 3D wheel view in the lower panel,
// the wheel modes fed by the packet handler and refreshed by UpdateTimer, and the scroll
// output into the desktop.

#include "app/MainUnit.h"

#include "app/CalibrationBinding.h"
#include "app/MainSettingsHost.h"
#include "live/NamedPictures.h"
#include "wheel/WheelView.h"
#include "platform/WheelScroll.h"
#include "settings/SettingsForm.h"
#include "widgets/IPrompts.h"
#include "widgets/ValueLabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

constexpr int DemoSettingsIndex = 5;
constexpr const char *DemoLoadedText = "Default calibration loaded. Further calibration might be neccesary.";

void SetTextIfChanged(QLabel *Label, const QString &Text)
{
    if (Label->text() != Text)
        Label->setText(Text);
}

} // namespace

void TMainForm::CreateWheelOutput(QGridLayout &ViewLayout)
{
    auto *group = new QGroupBox(QStringLiteral("Wheel Output"), ViewPanel);
    group->setObjectName(QStringLiteral("WheelOutputGroup"));
    auto *grid = new QGridLayout(group);
    // A caption ("Interval:") and its value label, which the caption describes.
    const auto row = [grid, group](int Row, const QString &Caption, const QString &Name, QLabel *&Value) {
        auto *caption = new QLabel(Caption, group);
        Value = new TValueLabel(Name, Caption.chopped(1), QStringLiteral("0"), group);
        Value->setMinimumWidth(44);
        caption->setBuddy(Value);
        grid->addWidget(caption, Row, 0);
        grid->addWidget(Value, Row, 1);
        return caption;
    };
    row(0, QStringLiteral("Unfiltered Degrees:"), QStringLiteral("WheelDegreesValueLabel"), WheelDegreesValueLabel);
    FilWheelDegreesCaption = row(1, QStringLiteral("Filtered Degrees:"), QStringLiteral("FilWheelDegreesValueLabel"),
                                 FilWheelDegreesValueLabel);
    WheelIntervalCaption =
        row(2, QStringLiteral("Interval:"), QStringLiteral("WheelIntervalValueLabel"), WheelIntervalValueLabel);
    // Shown for version 1.1 chips.
    for (QLabel *l : {FilWheelDegreesCaption, FilWheelDegreesValueLabel, WheelIntervalCaption, WheelIntervalValueLabel})
        l->setVisible(false);

    SimScrollCheck = new QCheckBox(QStringLiteral("Simulate Windows Scroll"), group);
    SimScrollCheck->setObjectName(QStringLiteral("SimScrollCheck"));
    grid->addWidget(SimScrollCheck, 3, 0, 1, 2);
    DemoButton = new QPushButton(group);
    DemoButton->setObjectName(QStringLiteral("DemoButton"));
    DemoButton->setToolTip(QStringLiteral("Load Wheel Demo Settings"));
    DemoButton->setAccessibleName(QStringLiteral("Load Wheel Demo Settings"));
    DemoButton->setEnabled(false);  // until Start
    grid->addWidget(DemoButton, 4, 0, 1, 2, Qt::AlignLeft);
    grid->setRowStretch(5, 1);
    ViewLayout.addWidget(group, 0, 0, 3, 1);

    UpdateTimer = new QTimer(this);
    UpdateTimer->setObjectName(QStringLiteral("UpdateTimer"));
    UpdateTimer->setInterval(20);
}

void TMainForm::BindWheel()
{
    DemoButton->setIcon(QIcon(FPictures->Picture(QStringLiteral("WheelUp"))));
    DemoButton->setIconSize(QSize(40, 40));

    FScrollSink = std::make_unique<Platform::XTestScrollSink>();
    Wheel.SetScrollSink(FScrollSink.get());

    Decoder.OnWheelOutput = [this] { WheelOutputStep(); };
    connect(UpdateTimer, &QTimer::timeout, this, &TMainForm::Progress);
    connect(SimScrollCheck, &QCheckBox::toggled, this, &TMainForm::SimScrollCheckClick);
    connect(DemoButton, &QPushButton::clicked, this, &TMainForm::DemoButtonClicked);
    // Scrolling the main window refreshes the wheel view once more.
    for (QScrollBar *bar : {FScrollArea->horizontalScrollBar(), FScrollArea->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            Progress();
            if (GLSceneViewer1)
                GLSceneViewer1->Widget()->update();
        });
    UpdateTimer->start();
}

TWheelInputs TMainForm::WheelInputs() const
{
    TWheelInputs in;
    in.FinalWheelVal = Decoder.FinalWheelVal;
    in.FHallMov = Decoder.FHallMov;
    in.FHallDir = Decoder.FHallDir;
    in.Touch0 = Decoder.FTouchBools[0];
    in.Touch1 = Decoder.FTouchBools[1];
    in.Prox0 = Decoder.FProxBools[0];
    in.Prox1 = Decoder.FProxBools[1];
    return in;
}

void TMainForm::WheelOutputStep()
{
    Wheel.In = WheelInputs();
    Wheel.SimScroll = SimScrollCheck->isChecked();
    Wheel.WheelOutput();
}

void TMainForm::Progress()
{
    const auto degrees = [](float Value) { return QString::number(std::nearbyint(Value)) + QChar(0x00B0); };
    SetTextIfChanged(WheelDegreesValueLabel, degrees(Decoder.WheelValRaw));
    SetTextIfChanged(FilWheelDegreesValueLabel, degrees(Decoder.WheelValFiltered));
    SetTextIfChanged(WheelIntervalValueLabel, QString::number(std::nearbyint(Decoder.WheelIntervalValue)));
    Wheel.In = WheelInputs();
    Wheel.SimScroll = SimScrollCheck->isChecked();
    Wheel.Progress();
    if (GLSceneViewer1)
        GLSceneViewer1->ShowScene(Wheel.Scene());
}

void TMainForm::MakeWheelView()
{
    // Made when the wheel demo is first loaded: an OpenGL child changes how the whole
    // window is drawn, which the window should not pay for (nor meet at its first showing)
    // before the view is wanted. It lies over Image1.
    GLSceneViewer1 = CreateWheelView(ViewPanel, *FPictures);
    QWidget *view = GLSceneViewer1->Widget();
    if (auto *grid = qobject_cast<QGridLayout *>(ViewPanel->layout()))
        grid->addWidget(view, 0, 1, 3, 2);
    view->lower();  // under the calibration banner
    GLSceneViewer1->OnModeClick = [this](TActiveMode Mode) { Wheel.ModeClick(Mode); };
    GLSceneViewer1->ShowScene(Wheel.Scene());
}

void TMainForm::SimScrollCheckClick(bool Checked)
{
    if (!Checked || FScrollSink->IsOpen())
        return;
    // Injected X events reach only X clients: on a Wayland desktop they would miss the
    // window that has the focus.
    QString reason;
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        reason = QStringLiteral("a Wayland session");
    else if (!FScrollSink->Open())
        reason = QString::fromStdString(FScrollSink->Error());
    if (reason.isEmpty())
        return;
    const QSignalBlocker block(SimScrollCheck);
    SimScrollCheck->setChecked(false);
    SimScrollCheck->setEnabled(false);
    const QString text = QStringLiteral("Scrolling other windows is not available here (%1)").arg(reason);
    SimScrollCheck->setToolTip(text);
    MessageBox->TvxAddItem(text, aError);
}

void TMainForm::DemoButtonClicked()
{
    LoadDemoSettings(DemoSettingsIndex);
    // The stored calibration goes with the demo settings; it puts the wheel step in force.
    const bool calibrated = FCalibration && FCalibration->Actions.LoadAction();
    // Let the load's window updates run, then drop the Settings window's change notes:
    // the demo settings are what the chip now has.
    QCoreApplication::processEvents();
    if (FSettingsHost)
        if (TSettingsForm *form = FSettingsHost->Form()) {
            form->HideSettingsStatus();
            form->HideSettingsError();
        }
    if (!GLSceneViewer1)
        MakeWheelView();
    Image1->hide();
    GLSceneViewer1->Widget()->show();
    // Only a calibration that was loaded is announced as loaded; a failed load has put its
    // error in the message list and leaves the wheel without steps until one is made.
    if (calibrated)
        Prompts().Information(QString::fromLatin1(DemoLoadedText));
    else
        Prompts().Warning(QString::fromLatin1(TCalibrationActions::LoadFailedText));
}
