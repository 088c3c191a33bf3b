/*
 * The scope window: a chart with a cursor readout beside a scrollable side panel of trace boxes,
 * colour swatches, axis fields and action buttons. A 100 ms timer copies changed traces from
 * Buffers into the chart, scrolls the X axis as State.FXPos moves past its right edge, and
 * rescales Y on a count of ticks. State, Buffers and FScopeColors are shared by the timer, the
 * axis handlers and the exports. The controls must exist before settings are applied. Saved
 * settings are read on the first activation and written back when the form is destroyed, and
 * images and CSV files are written through WholeFile.
 */
#include "scope/ScopeUnit.h"

#include "core/IniFile.h"
#include "core/WholeFile.h"
#include "platform/Monitors.h"
#include "scope/ScopeChart.h"
#include "scope/ScopeCursorPanel.h"
#include "scope/ScopeExport.h"
#include "widgets/IPrompts.h"
#include "widgets/FileFolders.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>

// Starts null; nothing in this file assigns it.
TScopeForm *ScopeForm = nullptr;

namespace {

// Reported through Message whenever reading the settings file reports a failure, both on first
// activation and when a grayed All box reloads its saved boxes.
constexpr const char *LoadErrorText = "Error loading saved settings!";
constexpr const char *InvalidValueText = "Invalid value entered! (no decimal values allowed)";

// Stored colours keep red in the low byte, green in the next and blue in bits 16 to 23, so
// 0x00FF0000 is pure blue. BGROf packs the other way and drops alpha.
QColor ColorOf(uint32_t BGR) { return QColor(int(BGR & 0xFF), int((BGR >> 8) & 0xFF), int((BGR >> 16) & 0xFF)); }
uint32_t BGROf(const QColor &c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

// The colour slot of each series: the LTA traces share the slots of their channels.
constexpr int SeriesSlot[TScopeBuffers::SeriesCount] = {0, 1, 2, 3, 4, 5, 0, 1, 6, 7, 8};

// Rounds to the nearest whole number with halves away from zero, so 1499.5 shows as "1500".
QString AxisText(double Value) { return QString::number(std::lround(Value)); }

// A strict whole number: "12.5" and "abc" are refused.
bool WholeNumber(const QString &Text, int &Value)
{
    bool ok = false;
    // Surrounding spaces are allowed. Empty text, text with a decimal point or letters gives
    // false, and Value is then 0.
    Value = Text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// A colour swatch: a small filled square; releasing the mouse on it picks its colour.
class TScopeSwatch : public QFrame {
public:
    // The name and caption let the swatch be found by object name and read by assistive tools. Its
    // size is fixed so that it sits in its grid cell beside its box.
    TScopeSwatch(QWidget *parent, const QString &Name, const QString &Caption) : QFrame(parent)
    {
        setObjectName(Name);
        setAccessibleName(Caption);
        setFixedSize(18, 14);
        setFrameShape(QFrame::Box);
        setCursor(Qt::PointingHandCursor);
    }
    void SetColour(const QColor &c)
    {
        FColour = c;
        // Schedules a repaint, so the new colour shows on the next paint event.
        update();
    }
    const QColor &Colour() const { return FColour; }
    // An empty OnRelease makes the swatch inert.
    std::function<void()> OnRelease;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        // The colour is filled first and the frame drawn over it, so the box outline stays visible
        // on any colour.
        p.fillRect(rect(), FColour);
        QFrame::paintEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // Fires on the release of any mouse button, with no check of which one or of where the
        // pointer ends up.
        if (OnRelease)
            OnRelease();
    }

private:
    QColor FColour;
};

TScopeForm::TScopeForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ScopeForm"));
    setWindowTitle(QStringLiteral("Scope"));
    // Default colours are taken before the controls exist; ApplyScopeColors below needs the
    // swatches and series that CreateControls builds.
    FScopeColors = TScopeSettings().Colors;
    CreateControls();
    resize(DesignWidth, DesignHeight);
    ApplyScopeColors();
    // The timer is only configured here; it runs once StartUpdateTimer is called.
    UpdateTimer.setInterval(100);
    connect(&UpdateTimer, &QTimer::timeout, this, &TScopeForm::UpdateTimerTimer);
    // A replaceable colour picker. The default dialog returns an invalid colour on cancel, which
    // SwatchClick treats as no change.
    ChooseColour = [this](const QColor &Current) { return QColorDialog::getColor(Current, this); };
}

TScopeForm::~TScopeForm()
{
    // Ticks are stopped and blocked before anything is torn down, so no redraw runs during
    // destruction.
    UpdateTimer.stop();
    State.FNoUpdate = true;
    // Settings are written only once the window has been activated, which is when FormActivate
    // reads them. A scope that was never activated therefore leaves the file untouched.
    if (FFormActivated && !IniFilePath.isEmpty()) {
        IniFile ini(IniFilePath);
        // A failure shows in the main window's message list while that is still there.
        ScopeSettingsFile::Write(ini, CurrentSettings(), QRect(pos(), size()), isMaximized());
    }
}

// ---- Controls ----------------------------------------------------------------------------

void TScopeForm::CreateControls()
{
    ScopeGraph = new TScopeChart(this);
    ScopeGraph->OnPointerValues = [this](double X, double Y) { ShowCoordinates(X, Y); };
    ScopeGraph->OnPointerGone = [this] { CoorLabel->hide(); };
    ScopeGraph->OnZoomUndone = [this] { ResetScopeAxes(); };
    // The left edge of the bottom axis at the end of a left-button drag is kept in State.FZoomX.
    ScopeGraph->OnLeftRelease = [this](double BottomMin) { State.FZoomX = BottomMin; };

    ScopeGraph->setMinimumSize(MinChartWidth, MinChartHeight);
    CursorPanel = new TScopeCursorPanel(*ScopeGraph, Buffers, this);
    // The cursor readout lists only series that have data and are shown, in ascending series
    // order.
    CursorPanel->ShownSeries = [this] {
        std::vector<int> shown;
        for (int s = 0; s < SeriesCount; ++s)
            if (Buffers.FChanged[size_t(s)] && SeriesShown(s))
                shown.push_back(s);
        return shown;
    };
    auto *chartColumn = new QVBoxLayout;
    chartColumn->addWidget(ScopeGraph, 1);
    chartColumn->addWidget(CursorPanel);

    // Made smaller than the panel needs (a window manager may insist), the panel scrolls
    // instead of letting its controls overlap.
    QWidget *panel = CreateSidePanel();
    FPanelScroll = new QScrollArea(this);
    FPanelScroll->setObjectName(QStringLiteral("SidePanelScroll"));
    FPanelScroll->setFrameShape(QFrame::NoFrame);
    FPanelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FPanelScroll->setWidgetResizable(true);
    FPanelScroll->setWidget(panel);
    // The reserved width includes a vertical scroll bar, so a bar that appears never covers the
    // panel's controls.
    FPanelScroll->setFixedWidth(panel->width() + FPanelScroll->verticalScrollBar()->sizeHint().width());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addLayout(chartColumn, 1);
    layout->addWidget(FPanelScroll);
    // Must come last: it reads FPanelScroll, CursorPanel and the outer layout, all made above.
    FitMinimumSize();
}

void TScopeForm::FitMinimumSize()
{
    // SetV11 runs inside CreateSidePanel before FPanelScroll exists; this guard skips that early
    // call.
    if (!FPanelScroll)
        return;
    // At its smallest the window still shows the whole panel beside a readable chart
    // with its cursor readout. Rows just shown or hidden count now, even before the
    // window is first shown.
    QWidget *panel = FPanelScroll->widget();
    // Invalidating every group and the panel layout makes minimumSizeHint count rows whose
    // visibility just changed, which cached hints would miss.
    for (QGroupBox *group : panel->findChildren<QGroupBox *>()) {
        group->layout()->invalidate();
        group->updateGeometry();
    }
    panel->layout()->invalidate();
    const QMargins m = layout()->contentsMargins();
    const int panelHeight = panel->minimumSizeHint().height();
    int chartWidth = MinChartWidth;
    int chartHeight = MinChartHeight;
    // The readout adds height under the chart and may widen the chart column, but only while it is
    // visible.
    if (CursorPanel && !CursorPanel->isHidden()) {
        const QSize readout = CursorPanel->minimumSizeHint();
        chartWidth = std::max(chartWidth, readout.width());
        chartHeight += layout()->spacing() + readout.height();
    }
    // The width is margin + chart column + spacing + panel scroll + margin, for example 6 +
    // MinChartWidth + 6 + scroll width + 6 with the readout hidden. The height is the taller of
    // the chart column and the panel.
    setMinimumSize(m.left() + chartWidth + layout()->spacing() + FPanelScroll->width() + m.right(),
                   m.top() + std::max(chartHeight, panelHeight) + m.bottom());
}

QWidget *TScopeForm::CreateSidePanel()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(264);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto check = [](QWidget *parent, const char *name, const QString &caption, bool on) {
        auto *c = new QCheckBox(caption, parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        return c;
    };
    // The slot is captured per swatch, so each one opens the colour it shows.
    auto swatch = [this](QWidget *parent, const QString &name, const QString &caption, int slot) {
        auto *s = new TScopeSwatch(parent, name, caption);
        s->OnRelease = [this, slot] { SwatchClick(slot); };
        return s;
    };

    // "Counts": CH0 .. CH5 with their colours, the prox/touch pictures of CH0 and CH1, "All".
    auto *counts = new QGroupBox(QStringLiteral("Counts"), panel);
    auto *countsGrid = new QGridLayout(counts);
    for (int n = 0; n < 6; ++n) {
        CurChecks[size_t(n)] = check(counts, QStringLiteral("CH%1CurCheck").arg(n).toLatin1().constData(),
                                     QStringLiteral("CH%1").arg(n), n < 2);
        CurChecks[size_t(n)]->setAccessibleName(QStringLiteral("Counts CH%1").arg(n));
        CurSwatches[size_t(n)] = swatch(counts, QStringLiteral("CH%1CurShape").arg(n), QStringLiteral("Colour CS%1").arg(n), n);
        // Rows cycle every three channels, and each block of three takes two columns: n=4 lands in
        // row 1, columns 3 and 4. Column 2 stays free for the CH0 and CH1 pictures.
        countsGrid->addWidget(CurChecks[size_t(n)], n % 3, (n / 3) * 3);
        countsGrid->addWidget(CurSwatches[size_t(n)], n % 3, (n / 3) * 3 + 1);
    }
    for (int n = 0; n < 2; ++n) {
        auto *picture = new QLabel(counts);
        picture->setObjectName(QStringLiteral("CH%1PTShape").arg(n));
        picture->setAccessibleName(QStringLiteral("Prox and touch CH%1").arg(n));
        picture->setFixedSize(26, 20);
        PTShapes[size_t(n)] = picture;
        countsGrid->addWidget(picture, n, 2);
    }
    // The All box spans the first three columns under the channel rows.
    CountsAllCheck = check(counts, "CountsAllCheck", QStringLiteral("All"), false);
    countsGrid->addWidget(CountsAllCheck, 3, 0, 1, 3);
    column->addWidget(counts);

    auto *ltas = new QGroupBox(QStringLiteral("Long Term Averages (LTA)"), panel);
    auto *ltaGrid = new QGridLayout(ltas);
    for (int n = 0; n < 2; ++n) {
        LTAChecks[size_t(n)] = check(ltas, QStringLiteral("CH%1LTACheck").arg(n).toLatin1().constData(),
                                     QStringLiteral("CH%1").arg(n), false);
        LTAChecks[size_t(n)]->setAccessibleName(QStringLiteral("LTA CH%1").arg(n));
        // The LTA swatches use slots 0 and 1, the same colours as CH0 and CH1, so picking one
        // changes both the count trace and its LTA trace.
        LTASwatches[size_t(n)] = swatch(ltas, QStringLiteral("CH%1LTAShape").arg(n), QStringLiteral("Colour LT%1").arg(n), n);
        ltaGrid->addWidget(LTAChecks[size_t(n)], 0, n * 2);
        ltaGrid->addWidget(LTASwatches[size_t(n)], 0, n * 2 + 1);
    }
    LTAAllCheck = check(ltas, "LTAAllCheck", QStringLiteral("All"), false);
    ltaGrid->addWidget(LTAAllCheck, 1, 0, 1, 4);
    column->addWidget(ltas);
    // Both All boxes start grayed. clicked fires only on user clicks, not on setChecked, so the
    // box states set by AllChecksClick do not re-enter it.
    for (QCheckBox *all : {CountsAllCheck, LTAAllCheck}) {
        all->setTristate(true);
        all->setCheckState(Qt::PartiallyChecked);
        connect(all, &QCheckBox::clicked, this, [this, all] { AllChecksClick(all); });
    }

    auto *sensors = new QGroupBox(QStringLiteral("Sensors"), panel);
    auto *sensorGrid = new QGridLayout(sensors);
    WheelCheck = check(sensors, "WheelCheck", QStringLiteral("Wheel Degrees"), false);
    Wheel2Check = check(sensors, "Wheel2Check", QStringLiteral("Filtered Wheel Degrees"), false);
    WheelIntervalCheck = check(sensors, "WheelIntervalCheck", QStringLiteral("Wheel Interval"), false);
    // Slots 6 to 8 follow the six count colours; ApplyScopeColors reads the same indices.
    WheelSwatch = swatch(sensors, QStringLiteral("WheelShape"), QStringLiteral("Colour Wheel"), 6);
    Wheel2Swatch = swatch(sensors, QStringLiteral("Wheel2Shape"), QStringLiteral("Colour Wheel Filtered"), 7);
    WheelIntervalSwatch = swatch(sensors, QStringLiteral("WheelIntervalShape"), QStringLiteral("Colour Wheel Interval"), 8);
    sensorGrid->addWidget(WheelCheck, 0, 0);
    sensorGrid->addWidget(WheelSwatch, 0, 1);
    sensorGrid->addWidget(Wheel2Check, 1, 0);
    sensorGrid->addWidget(Wheel2Swatch, 1, 1);
    sensorGrid->addWidget(WheelIntervalCheck, 2, 0);
    sensorGrid->addWidget(WheelIntervalSwatch, 2, 1);
    column->addWidget(sensors);
    // Hides the version-1.1 sensor rows until SetV11(true). FitMinimumSize does nothing yet
    // because the scroll area is not made.
    SetV11(false);

    // Every trace box decides whether the scope has anything to show.
    for (QCheckBox *c : CurChecks)
        connect(c, &QCheckBox::toggled, this, &TScopeForm::CheckActiveChannels);
    for (QCheckBox *c : LTAChecks)
        connect(c, &QCheckBox::toggled, this, &TScopeForm::CheckActiveChannels);
    for (QCheckBox *c : {WheelCheck, Wheel2Check, WheelIntervalCheck})
        connect(c, &QCheckBox::toggled, this, &TScopeForm::CheckActiveChannels);

    // Axes.
    auto *axes = new QGroupBox(QStringLiteral("Axes"), panel);
    auto *axisGrid = new QGridLayout(axes);
    // The button helper takes a member-function pointer and connects clicked to it on this form.
    auto button = [this](QWidget *parent, const char *name, const char *caption, void (TScopeForm::*slot)()) {
        auto *b = new QPushButton(QString::fromLatin1(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    // These are only field texts; the Y axis itself is not set from them here.
    YMaxEdit = new QLineEdit(QStringLiteral("1500"), axes);
    YMaxEdit->setObjectName(QStringLiteral("YMaxEdit"));
    YMinEdit = new QLineEdit(QStringLiteral("0"), axes);
    YMinEdit->setObjectName(QStringLiteral("YMinEdit"));
    YIncSpin = new QSpinBox(axes);
    YIncSpin->setObjectName(QStringLiteral("YIncSpin"));
    // The spin box allows up to 99999, but SetYIncClick applies only values up to 1000.
    YIncSpin->setRange(1, 99999);
    YIncSpin->setValue(10);
    XRangeSpin = new QSpinBox(axes);
    XRangeSpin->setObjectName(QStringLiteral("XRangeSpin"));
    // The spin box allows 0 to 99999, but SetXRangeClick applies only 100 to 1500.
    XRangeSpin->setRange(0, 99999);
    XRangeSpin->setValue(600);
    SetYMaxButton = button(axes, "SetYMaxButton", "Set Y Max", &TScopeForm::SetYMaxClick);
    SetYMinButton = button(axes, "SetYMinButton", "Set Y Min", &TScopeForm::SetYMinClick);
    SetYIncButton = button(axes, "SetYIncButton", "Set Y Inc", &TScopeForm::SetYIncClick);
    SetXRangeButton = button(axes, "SetXRangeButton", "Set X Range", &TScopeForm::SetXRangeClick);
    const std::pair<QWidget *, QPushButton *> rows[] = {
        {YMaxEdit, SetYMaxButton}, {YMinEdit, SetYMinButton}, {YIncSpin, SetYIncButton}, {XRangeSpin, SetXRangeButton}};
    int row = 0;
    for (const auto &[field, set] : rows) {
        // Each field takes its button's caption as its accessible name.
        field->setAccessibleName(set->text());
        // The filter lets Enter in the field trigger the button's action; see eventFilter.
        field->installEventFilter(this);
        axisGrid->addWidget(field, row, 0);
        axisGrid->addWidget(set, row, 1);
        ++row;
    }
    // Auto scale starts ticked, so UpdateTimerTimer rescales Y without any user action.
    AutoScaleCheck = check(axes, "AutoScaleCheck", QStringLiteral("Auto Scale"), true);
    axisGrid->addWidget(AutoScaleCheck, row, 0, 1, 2);
    column->addWidget(axes);

    ResetScopeButton = button(panel, "ResetScopeButton", "Reset Scope View", &TScopeForm::ResetScopeViewClick);
    RescaleButton = button(panel, "RescaleButton", "Rescale Scope View", &TScopeForm::Rescale);
    RestartScopeButton = button(panel, "RestartScopeButton", "Restart Scope", &TScopeForm::RestartScopeClick);
    SaveImageButton = button(panel, "SaveImageButton", "Save Image...", &TScopeForm::SaveImageClick);
    ExportCsvButton = button(panel, "ExportCsvButton", "Export CSV...", &TScopeForm::ExportCsvClick);
    auto *buttons = new QGridLayout;
    buttons->addWidget(ResetScopeButton, 0, 0);
    buttons->addWidget(RescaleButton, 0, 1);
    buttons->addWidget(RestartScopeButton, 1, 0, 1, 2);
    buttons->addWidget(SaveImageButton, 2, 0);
    buttons->addWidget(ExportCsvButton, 2, 1);
    column->addLayout(buttons);

    // The coordinates always show both values; the two choices stay ticked and hidden.
    XCoorCheck = check(panel, "XCoorCheck", QStringLiteral("X Coordinates"), true);
    YCoorCheck = check(panel, "YCoorCheck", QStringLiteral("Y Coordinates"), true);
    XCoorCheck->hide();
    YCoorCheck->hide();
    CoorLabel = new QLabel(panel);
    CoorLabel->setObjectName(QStringLiteral("CoorLabel"));
    CoorLabel->setAccessibleName(QStringLiteral("Coordinates"));
    CoorLabel->hide();
    // The panel keeps the coordinates' room, so showing them moves nothing.
    QSizePolicy keepRoom = CoorLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    CoorLabel->setSizePolicy(keepRoom);
    column->addWidget(CoorLabel);
    column->addStretch(1);
    return panel;
}

void TScopeForm::SetV11(bool On)
{
    // FV11 also gates series 9 and 10 in SeriesShown, in Rescale and in the timer's refill.
    FV11 = On;
    for (QWidget *w : std::initializer_list<QWidget *>{Wheel2Check, WheelIntervalCheck, Wheel2Swatch, WheelIntervalSwatch})
        w->setVisible(On);
    FitMinimumSize();
}

void TScopeForm::LoadImageScope(const QPixmap &Picture, int Index)
{
    // Only CH0 and CH1 have pictures; any other index is ignored.
    if (Index == 0 || Index == 1)
        PTShapes[size_t(Index)]->setPixmap(Picture);
}

bool TScopeForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter released in a number field does what its button does.
    if (event->type() == QEvent::KeyRelease) {
        // A KeyRelease event is a QKeyEvent, so the cast matches the type checked above.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == YMaxEdit)
                SetYMaxClick();
            else if (watched == YMinEdit)
                SetYMinClick();
            else if (watched == YIncSpin)
                SetYIncClick();
            else if (watched == XRangeSpin)
                SetXRangeClick();
        }
    }
    // The event still goes on to the base class, so the field keeps its own key handling.
    return QWidget::eventFilter(watched, event);
}

// ---- Feed and redraw ---------------------------------------------------------------------

bool TScopeForm::WheelDegreesTicked() const { return WheelCheck->isChecked(); }

bool TScopeForm::CountChecked(int Channel) const
{
    // A channel outside 0 to 5 counts as not ticked.
    return Channel >= 0 && Channel < 6 && CurChecks[size_t(Channel)]->isChecked();
}

void TScopeForm::StartUpdateTimer()
{
    if (!UpdateTimer.isActive())
        UpdateTimer.start();
}

void TScopeForm::StopUpdateTimer() { UpdateTimer.stop(); }

bool TScopeForm::SeriesShown(int s) const
{
    // Series 0 to 5 are the count channels, 6 and 7 the LTA traces of channels 0 and 1, 8 the
    // wheel degrees, 9 the filtered wheel and 10 the wheel interval. Each LTA trace also needs
    // MainTicked for its channel.
    if (s < 6)
        return CurChecks[size_t(s)]->isChecked() && MainTicked(s);
    if (s < 8)
        return LTAChecks[size_t(s - 6)]->isChecked() && MainTicked(s - 6);
    if (s == 8)
        return WheelCheck->isChecked();
    if (s == 9)
        return FV11 && Wheel2Check->isChecked();
    return FV11 && WheelIntervalCheck->isChecked();
}

void TScopeForm::UpdateTimerTimer()
{
    // An unset IsStreaming does not stop ticks; a set one that reports false does.
    if ((IsStreaming && !IsStreaming()) || State.FNoUpdate)
        return;
    // A closed or minimised window keeps its axes up to date but draws nothing.
    const bool drawn = isVisible() && !isMinimized();
    // When the window is not drawn, no series is refilled, but the X axis below still advances.
    for (int s = 0; s < SeriesCount && drawn; ++s) {
        // Unchanged series and version-1.1 series without FV11 keep their current chart data.
        if (!Buffers.FChanged[size_t(s)] || (s >= 9 && !FV11))
            continue;
        const bool shown = SeriesShown(s);
        // Each series is refilled with every stored point, not only the new ones.
        ScopeGraph->Series[size_t(s)]->setVisible(shown);
        // A hidden trace is not drawn; it is refilled when it shows again.
        if (shown)
            ScopeGraph->Refill(s, Buffers, Buffers.FNrOfChartPoints);
    }
    QCPAxis *bottom = ScopeGraph->xAxis;
    // The axis scrolls once the newest sample passes its right edge, by the distance travelled
    // since the previous tick. With upper 600, FPrevXPos 600 and FXPos 610, the window moves 10,
    // and the cursors move with it.
    if (State.FXPos > bottom->range().upper) {
        bottom->moveRange(State.FXPos - State.FPrevXPos);
        CursorPanel->Scrolled(State.FXPos - State.FPrevXPos);
        if (drawn) {
            ScopeGraph->replot();
            RefreshCoordinates();
        }
    } else if (drawn) {
        ScopeGraph->replot();
    }
    // Updated on every tick, scrolled or not, so the next shift counts only samples that arrived
    // after this tick.
    State.FPrevXPos = State.FXPos;
    if (AutoScaleCheck->isChecked()) {
        // The counter climbs from 0 to 20 and then resets, so Rescale runs on every 21st tick,
        // about every 2.1 s at the 100 ms interval.
        if (State.AutoScaleCount < 20) {
            ++State.AutoScaleCount;
        } else {
            State.AutoScaleCount = 0;
            Rescale();
        }
    }
}

// ---- Axes ----------------------------------------------------------------------------------

void TScopeForm::Rescale()
{
    QCPAxis *left = ScopeGraph->yAxis;
    // With delta-only set, Y is fixed at 0 to 1500 whatever the data.
    if (IsDeltaOnly && IsDeltaOnly()) {
        left->setRange(0, 1500);
    } else {
        // The ticked set uses only the panel boxes and FV11, not MainTicked, unlike SeriesShown.
        std::array<bool, SeriesCount> ticked{};
        for (int n = 0; n < 6; ++n)
            ticked[size_t(n)] = CurChecks[size_t(n)]->isChecked();
        ticked[6] = LTAChecks[0]->isChecked();
        ticked[7] = LTAChecks[1]->isChecked();
        ticked[8] = WheelCheck->isChecked();
        // The version-1.1 traces count only where they can be shown.
        ticked[9] = FV11 && Wheel2Check->isChecked();
        ticked[10] = FV11 && WheelIntervalCheck->isChecked();
        int lo = 0;
        int hi = 0;
        // Nothing ticked has a point in the window: the range stays as it is.
        if (!Buffers.YExtent(ticked, State.FXRange, lo, hi))
            return;
        // 100 of headroom on each side: an extent of 200 to 900 becomes -100 to 1000.
        left->setRange(lo - 100, hi + 100);
    }
    ShowYRange();
    ScopeGraph->replot(QCustomPlot::rpQueuedReplot);
}

void TScopeForm::ResetXAxis()
{
    QCPAxis *bottom = ScopeGraph->xAxis;
    // While the data still fits from 0, the window starts at 0. Otherwise it ends at the newest
    // sample: with FXRange 600 and FXPos 1990 it shows 1390 to 1990.
    if (State.FXRange >= bottom->range().upper)
        bottom->setRange(0, State.FXRange);
    else
        bottom->setRange(State.FXPos - State.FXRange, State.FXPos);
}

void TScopeForm::ShowYRange()
{
    YMaxEdit->setText(AxisText(ScopeGraph->yAxis->range().upper));
    YMinEdit->setText(AxisText(ScopeGraph->yAxis->range().lower));
}

// Used after an undone zoom and after a new X range; Y always returns to 0 to 1500.
void TScopeForm::ResetScopeAxes()
{
    ResetXAxis();
    ScopeGraph->yAxis->setRange(0, 1500);
    ScopeGraph->replot(QCustomPlot::rpQueuedReplot);
}

void TScopeForm::ResetScopeViewClick()
{
    // The zoom is undone first so that the axis ranges set below are not replaced by it.
    ScopeGraph->UndoZoom();
    if (IsStreaming && IsStreaming()) {
        // The user's Y range (set by hand, by a rescale or by the baseline view) stays;
        // only the X window slides back to the samples coming in.
        ResetXAxis();
        ScopeGraph->replot(QCustomPlot::rpQueuedReplot);
    } else {
        ResetScopeAxes();
    }
    // Runs in both branches, so the Y fields always match the axis after a reset.
    ShowYRange();
}

void TScopeForm::RestartScopeClick()
{
    State.FActiveChannels = false;
    // Updates are blocked and the timer stopped before Buffers.Restart, so no tick reads buffers
    // in the middle of a restart.
    State.FNoUpdate = true;
    Buffers.FMaxPoints = false;
    StopUpdateTimer();
    Buffers.Restart();
    State.FXPos = 0;
    for (QCPGraph *graph : ScopeGraph->Series)
        graph->data()->clear();
    // The X window comes from the spin box, even a value SetXRangeClick would refuse, not from
    // State.FXRange.
    ScopeGraph->xAxis->setRange(0, XRangeSpin->value());
    CursorPanel->EnsureCursorsInView();
    CheckActiveChannels();
    // The timer is not restarted here; StartUpdateTimer must be called again.
    State.FNoUpdate = false;
    ScopeGraph->replot(QCustomPlot::rpQueuedReplot);
}

void TScopeForm::SetYMaxClick() { SetYLimit(true); }

void TScopeForm::SetYMinClick() { SetYLimit(false); }

void TScopeForm::SetYLimit(bool Maximum)
{
    QLineEdit *field = Maximum ? YMaxEdit : YMinEdit;
    QCPAxis *left = ScopeGraph->yAxis;
    int value = 0;
    // The new limit must lie strictly past the other one: a maximum of 1000 over a minimum of 0 is
    // applied, and 0 over 0 is refused.
    if (!WholeNumber(field->text(), value)) {
        Prompts().Error(QString::fromLatin1(InvalidValueText));
    } else if (Maximum && value > left->range().lower) {
        left->setRangeUpper(value);
    } else if (!Maximum && value < left->range().upper) {
        left->setRangeLower(value);
    } else {
        Prompts().Error(Maximum ? QStringLiteral("Maximum value must be larger than the minimum value!")
                                : QStringLiteral("Minimum value must be smaller than the maximum value!"));
    }
    // A refused value gives way to the axis as it is.
    field->setText(AxisText(Maximum ? left->range().upper : left->range().lower));
    // The field is rewritten from the axis in all three outcomes, so it never shows an unapplied
    // value.
    ScopeGraph->replot(QCustomPlot::rpQueuedReplot);
}

void TScopeForm::SetYIncClick()
{
    // Values above 1000 are ignored without a message, and the spin box keeps showing them.
    if (YIncSpin->value() <= 1000) {
        ScopeGraph->SetYIncrement(YIncSpin->value());
        ScopeGraph->replot(QCustomPlot::rpQueuedReplot);
    }
}

void TScopeForm::SetXRangeClick()
{
    const int value = XRangeSpin->value();
    // A value outside 100 to 1500 is ignored without a message, and State.FXRange stays as it was.
    if (value >= 100 && value <= 1500) {
        State.FXRange = value;
        ResetScopeAxes();
    }
}

void TScopeForm::BaselineView(bool On)
{
    if (On) {
        ScopeGraph->yAxis->setRange(-200, 1000);
        YMinEdit->setText(QStringLiteral("-200"));
        YMaxEdit->setText(QStringLiteral("1000"));
        // Rescale stays disabled while the baseline view fixes Y at -200 to 1000.
        RescaleButton->setEnabled(false);
        ScopeGraph->replot(QCustomPlot::rpQueuedReplot);
    } else {
        RescaleButton->setEnabled(true);
        Rescale();
    }
    // Re-evaluated in both branches, after the Y axis has been set.
    CheckActiveChannels();
}

void TScopeForm::CheckActiveChannels()
{
    // In delta-only mode only the count channels can make the scope active; the LTA and wheel
    // boxes are not consulted.
    const bool delta = IsDeltaOnly && IsDeltaOnly();
    bool active = false;
    // The loop stops at the first ticked channel that also passes MainTicked.
    for (int n = 0; n < 6 && !active; ++n)
        active = CurChecks[size_t(n)]->isChecked() && MainTicked(n);
    if (!active && !delta)
        active = (LTAChecks[0]->isChecked() && MainTicked(0)) || (LTAChecks[1]->isChecked() && MainTicked(1));
    if (!active && !delta)
        active = WheelCheck->isChecked() || Wheel2Check->isChecked() || WheelIntervalCheck->isChecked();
    State.FActiveChannels = active;
}

void TScopeForm::AllChecksClick(QCheckBox *All)
{
    const bool counts = All == CountsAllCheck;
    const Qt::CheckState state = All->checkState();
    // Ticked or unticked sets every box in the group. Grayed reloads the saved boxes instead.
    if (state != Qt::PartiallyChecked) {
        const bool on = state == Qt::Checked;
        if (counts)
            for (QCheckBox *c : CurChecks)
                c->setChecked(on);
        else
            for (QCheckBox *c : LTAChecks)
                c->setChecked(on);
        return;
    }
    // Grayed: back to the boxes as they were saved.
    IniFile ini(IniFilePath);
    if (counts) {
        // Starts from the TScopeSettings defaults, and whatever the read leaves is applied even
        // when it reports a failure.
        std::array<bool, 6> boxes = TScopeSettings().CS;
        const bool ok = ScopeSettingsFile::ReadCountBoxes(ini, boxes);
        for (size_t n = 0; n < boxes.size(); ++n)
            CurChecks[n]->setChecked(boxes[n]);
        if (!ok)
            Message(QString::fromLatin1(LoadErrorText), true);
    } else {
        std::array<bool, 2> boxes = TScopeSettings().LT;
        const bool ok = ScopeSettingsFile::ReadLTABoxes(ini, boxes);
        for (size_t n = 0; n < boxes.size(); ++n)
            LTAChecks[n]->setChecked(boxes[n]);
        if (!ok)
            Message(QString::fromLatin1(LoadErrorText), true);
    }
}

// ---- Colours and coordinates ------------------------------------------------------------------

void TScopeForm::SwatchClick(int Slot)
{
    // Slots 0 to 8 index FScopeColors; without a picker nothing happens.
    if (Slot < 0 || Slot > 8 || !ChooseColour)
        return;
    const QColor chosen = ChooseColour(ColorOf(FScopeColors[size_t(Slot)]));
    // An invalid colour, given on cancel, leaves every colour unchanged.
    if (!chosen.isValid())
        return;
    FScopeColors[size_t(Slot)] = BGROf(chosen);
    ApplyScopeColors();
    ScopeGraph->replot(QCustomPlot::rpQueuedReplot);
}

void TScopeForm::ApplyScopeColors()
{
    for (int s = 0; s < SeriesCount; ++s) {
        // LTA traces draw with a 1-pixel pen and all others with 2. The colour comes through
        // SeriesSlot, so series 8, the wheel, uses slot 6.
        const bool thin = s == 6 || s == 7;
        ScopeGraph->Series[size_t(s)]->setPen(QPen(ColorOf(FScopeColors[size_t(SeriesSlot[s])]), thin ? 1 : 2));
    }
    for (int n = 0; n < 6; ++n)
        CurSwatches[size_t(n)]->SetColour(ColorOf(FScopeColors[size_t(n)]));
    for (int n = 0; n < 2; ++n)
        LTASwatches[size_t(n)]->SetColour(ColorOf(FScopeColors[size_t(n)]));
    WheelSwatch->SetColour(ColorOf(FScopeColors[6]));
    Wheel2Swatch->SetColour(ColorOf(FScopeColors[7]));
    WheelIntervalSwatch->SetColour(ColorOf(FScopeColors[8]));
}

void TScopeForm::ShowCoordinates(double X, double Y)
{
    const QString x = QString::number(std::lround(X));
    const QString y = QString::number(std::lround(Y));
    QString text;
    // Both hidden boxes stay ticked, so the text always reads like "X: 12   Y: 340". With both
    // unticked, the label would show empty text.
    if (XCoorCheck->isChecked() && YCoorCheck->isChecked())
        text = QStringLiteral("X: ") + x + QStringLiteral("   Y: ") + y;
    else if (XCoorCheck->isChecked())
        text = QStringLiteral("X: ") + x;
    else if (YCoorCheck->isChecked())
        text = QStringLiteral("Y: ") + y;
    CoorLabel->setText(text);
    CoorLabel->show();
}

void TScopeForm::RefreshCoordinates()
{
    // The chart scrolled under a resting pointer: its values changed.
    if (!CoorLabel->isVisible())
        return;
    // The pointer position is read in chart coordinates. Only a pointer inside the plotting area
    // updates the label; outside, the old text stays.
    const QPoint pos = ScopeGraph->mapFromGlobal(QCursor::pos());
    if (ScopeGraph->axisRect()->rect().contains(pos)) {
        const QPointF v = ScopeGraph->ValuesAt(pos);
        ShowCoordinates(v.x(), v.y());
    }
}

void TScopeForm::Message(const QString &Text, bool IsError) const
{
    // Without an OnMessage handler the message is dropped.
    if (OnMessage)
        OnMessage(Text, IsError);
}

// ---- Exports ---------------------------------------------------------------------------------

namespace {

// The save dialog of an export; empty when cancelled.
QString AskExportFile(const QString &Title, const QString &Filter, const QString &Extension)
{
    TFileDialogOptions options;
    options.Title = Title;
    options.Filter = Filter;
    options.DefaultExt = Extension;
    // The default file name ends in the extension passed in.
    options.FileName = QStringLiteral("KVR731_Scope.") + Extension;
    return FileFolders::SaveFile(TFileKind::ScopeExport, options);
}

} // namespace

void TScopeForm::SaveImageClick()
{
    const QString file = AskExportFile(QStringLiteral("Save Scope Image"),
                                       QStringLiteral("PNG Image (*.png)|*.png|PDF Document (*.pdf)|*.pdf"),
                                       QStringLiteral("png"));
    if (file.isEmpty())
        return;
    // The chart as shown, at its size on the screen, made in full before the file is
    // replaced, so a failure keeps the old picture.
    const bool pdf = QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    // The whole image is built in memory and only then handed to WholeFile::Save.
    QByteArray bytes;
    QString error;
    bool made;
    // The type is chosen by suffix without regard to case; any suffix other than pdf gets PNG
    // bytes.
    if (pdf) {
        QTemporaryDir scratch;
        const QString drawn = scratch.filePath(QStringLiteral("scope.pdf"));
        QFile drawnFile(drawn);
        // The && chain runs left to right: the PDF is drawn into the temporary folder, then opened
        // and read back. The folder is deleted when scratch goes out of scope.
        made = scratch.isValid() && ScopeGraph->savePdf(drawn) && drawnFile.open(QIODevice::ReadOnly);
        if (made)
            bytes = drawnFile.readAll();
    } else {
        QBuffer buffer(&bytes);
        made = buffer.open(QIODevice::WriteOnly) && ScopeGraph->toPixmap().save(&buffer, "PNG");
    }
    // The error text is appended only when WholeFile::Save provided one.
    if (made && WholeFile::Save(file, bytes, &error))
        Message(QStringLiteral("Scope image saved to ") + file, false);
    else
        Message(QStringLiteral("Unable to save the scope image to ") + file + (error.isEmpty() ? QString() : QStringLiteral(": ") + error), true);
}

void TScopeForm::ExportCsvClick()
{
    const QString file = AskExportFile(QStringLiteral("Export Scope Data"), QStringLiteral("CSV Files (*.csv)|*.csv"),
                                       QStringLiteral("csv"));
    if (file.isEmpty())
        return;
    // The CSV holds the series SeriesShown accepts, in ascending order, whether or not they have
    // changed data.
    std::vector<int> shown;
    for (int s = 0; s < SeriesCount; ++s)
        if (SeriesShown(s))
            shown.push_back(s);
    QString error;
    if (!WholeFile::Save(file, ScopeExport::Csv(Buffers, shown), &error)) {
        Message(QStringLiteral("Unable to export the scope data to %1: %2").arg(file, error), true);
        return;
    }
    Message(QStringLiteral("Scope data exported to ") + file, false);
}

// ---- Saved settings and placement ---------------------------------------------------------------

bool TScopeForm::event(QEvent *e)
{
    // Every activation reaches FormActivate, but it reads the settings at most once.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TScopeForm::FormActivate()
{
    FFormActivated = true;
    // FSetupFormIni is cleared before reading, so later activations only set FFormActivated.
    if (!FSetupFormIni)
        return;
    FSetupFormIni = false;
    if (IniFilePath.isEmpty())
        return;
    const IniFile ini(IniFilePath);
    // The read starts from the current settings, so values it cannot read stay as they are.
    TScopeSettings settings = CurrentSettings();
    Platform::TSavedPlacement placement;
    // The current geometry and the monitor rectangles let Read produce a placement that fits the
    // screens.
    const bool ok = ScopeSettingsFile::Read(ini, settings, QRect(pos(), size()), Platform::MonitorRects(), placement);
    ApplySettings(settings);
    Platform::ApplySavedPlacement(*this, placement);
    if (!ok)
        Message(QString::fromLatin1(LoadErrorText), true);
}

void TScopeForm::ApplySettings(const TScopeSettings &S)
{
    FScopeColors = S.Colors;
    ApplyScopeColors();
    YMinEdit->setText(QString::number(S.ScopeMin));
    YMaxEdit->setText(QString::number(S.ScopeMax));
    YIncSpin->setValue(S.YInc);
    // The saved increment and X range pass through the same checks as the buttons. Out-of-range
    // values leave the chart unchanged, and a valid X range also resets Y to 0 to 1500.
    SetYIncClick();
    XRangeSpin->setValue(S.XRange);
    SetXRangeClick();
    AutoScaleCheck->setChecked(S.AutoScale);
    for (size_t n = 0; n < 6; ++n)
        CurChecks[n]->setChecked(S.CS[n]);
    for (size_t n = 0; n < 2; ++n)
        LTAChecks[n]->setChecked(S.LT[n]);
    WheelCheck->setChecked(S.Wheel);
    Wheel2Check->setChecked(S.Wheel2);
    WheelIntervalCheck->setChecked(S.WheelInterval);
    // Applied last, after the boxes, colours and axes.
    CursorPanel->ApplySettings(S.Cursors, S.Statistics, S.CursorX);
}

TScopeSettings TScopeForm::CurrentSettings() const
{
    TScopeSettings s;
    s.Colors = FScopeColors;
    int value = 0;
    // Unparseable Y text keeps the TScopeSettings defaults in the result.
    if (WholeNumber(YMinEdit->text(), value))
        s.ScopeMin = value;
    if (WholeNumber(YMaxEdit->text(), value))
        s.ScopeMax = value;
    // The increment is taken from the chart and the X range from State, so spin values that were
    // never applied are not saved.
    s.YInc = ScopeGraph->YIncrement();
    s.XRange = State.FXRange;
    s.AutoScale = AutoScaleCheck->isChecked();
    for (size_t n = 0; n < 6; ++n)
        s.CS[n] = CurChecks[n]->isChecked();
    for (size_t n = 0; n < 2; ++n)
        s.LT[n] = LTAChecks[n]->isChecked();
    s.Wheel = WheelCheck->isChecked();
    s.Wheel2 = Wheel2Check->isChecked();
    s.WheelInterval = WheelIntervalCheck->isChecked();
    s.Cursors = CursorPanel->Cursors.On;
    s.Statistics = CursorPanel->StatisticsCheck->isChecked();
    s.CursorX = CursorPanel->CursorPositions();
    return s;
}

void TScopeForm::closeEvent(QCloseEvent *event)
{
    // The position at close is kept so that the next showEvent can put the window back there.
    FRunLeft = x();
    FRunTop = y();
    FRunLTApply = true;
    QWidget::closeEvent(event);
}

void TScopeForm::showEvent(QShowEvent *event)
{
    // This runs once per close and show cycle; the flag is cleared before the move.
    if (FRunLTApply) {
        FRunLTApply = false;
        move(FRunLeft, FRunTop);
    }
    QWidget::showEvent(event);
}
