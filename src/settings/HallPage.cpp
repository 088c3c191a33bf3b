/*
 * Builds the Hall settings page: the Auto ATI choice on top, then the wheel UI switches, the wake
 * preload fields, the general settings with the phase fields, and one multiplier group per channel
 * pair, with every edit reported through OnChange. Fill copies the controls into THallFields and
 * Show writes them back. The sine, cosine and angle fields keep each other in step through
 * SinChanged, CosChanged and PhaseChanged. Focus, the loading flag and FPhaseLinking decide which
 * field drives the other two, so no handler loops. SetV11 shows or hides the version 1.1 controls,
 * which start hidden.
 */
#include "settings/HallPage.h"

#include "settings/DerivedLabels.h"
#include "settings/NumberEdit.h"
#include "settings/PageKit.h"
#include "settings/PhaseMath.h"
#include "widgets/TvxRadioGroup.h"
#include "widgets/ValueLabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace PageKit;

namespace {

// Makes the label the buddy of its field, so the caption belongs to that field rather than
// standing alone; the group passed as parent owns the label.
QLabel *Caption(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A number field whose change event does nothing while it is empty.
void OnNumber(TNumberEdit *edit, const std::function<void()> &handler)
{
    // The edit itself is the connection's context, so the connection ends when the edit is
    // destroyed; clearing a field while typing fires nothing until a digit is typed again.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, handler] {
        if (!edit->IsEmpty())
            handler();
    });
}

} // namespace

THallPage::THallPage(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    QWidget *wheel = BuildWheelUI();
    AutoAtiModeRadio = Radio(this, "HallAutoAtiModeRadio", "Auto ATI Mode",
                             {"ATI disabled ", "Partial ATI (all multipliers are fixed) ",
                              "Semi-Partial ATI (only coarse multipliers are fixed) ", "Full-ATI"},
                             1, true);
    PageKit::OnChange(AutoAtiModeRadio, [this] { Changed(); });
    // The page is taller than the window and scrolls; it never gets wider than it.
    auto *left = new QVBoxLayout;
    left->addWidget(wheel);
    left->addWidget(BuildWakePreload());
    left->addStretch();
    grid->addWidget(AutoAtiModeRadio, 0, 0, 1, 2);
    grid->addLayout(left, 1, 0);
    grid->addWidget(BuildSettings(), 1, 1);
    grid->addWidget(BuildMultipliers(), 2, 0, 1, 2);
    // Row 3 is empty and takes all the spare height, which keeps the groups packed at the top; the
    // two equal column stretches split the width between the left column and the settings group.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Runs after every builder because it touches widgets from three of them; the version 1.1
    // controls stay hidden until the main window calls SetV11(true).
    SetV11(false);
}

QWidget *THallPage::BuildWheelUI()
{
    QGroupBox *group = Group(this, "HallWheelUIGroup", "Hall Wheel UI");
    TouchWakeupRadio = Radio(group, "TouchWakeupRadio", "Touch Wakeup", DisabledEnabled(), 1);
    AutoCalRadio = Radio(group, "AutoCalRadio", "Auto Calibration", DisabledEnabled(), 1);
    LtaNeverHaltRadio = Radio(group, "LtaNeverHaltRadio", "LTA Never Halt", DisabledEnabled(), 1);
    // Hidden for good, since SetV11 does not list it; Fill and Show still read and set its index,
    // so its value travels with the fields.
    LtaNeverHaltRadio->hide();
    IntervalUIRadio = Radio(group, "IntervalUIRadio", "Interval UI", DisabledEnabled(), 1);
    IntervalEventRadio = Radio(group, "IntervalEventRadio", "Interval Event", DisabledEnabled(), 1);
    WheelEventRadio = Radio(group, "WheelEventRadio", "Wheel Event", DisabledEnabled(), 1);
    WheelUIRadio = Radio(group, "WheelUIRadio", "Wheel UI", DisabledEnabled(), 1);
    auto *layout = new QGridLayout(group);
    layout->addWidget(TouchWakeupRadio, 0, 0);
    layout->addWidget(AutoCalRadio, 0, 1);
    layout->addWidget(LtaNeverHaltRadio, 1, 0);
    layout->addWidget(IntervalUIRadio, 2, 0);
    layout->addWidget(WheelUIRadio, 2, 1);
    layout->addWidget(IntervalEventRadio, 3, 0);
    layout->addWidget(WheelEventRadio, 3, 1);
    for (TTvxRadioGroup *r : {TouchWakeupRadio, AutoCalRadio, LtaNeverHaltRadio, IntervalUIRadio, IntervalEventRadio,
                              WheelEventRadio, WheelUIRadio})
        PageKit::OnChange(r, [this] { Changed(); });
    return group;
}

QWidget *THallPage::BuildSettings()
{
    QGroupBox *group = Group(this, "HallSettingsGroup", "Hall Settings");
    ChargeFreqRadio = Radio(group, "HallChargeFreqRadio", "Charge Frequency Divider", {"1/2", "1/4", "1/8", "1/16"}, 2);
    AcFilterRadio = Radio(group, "HallAcFilterRadio", "AC Filter", DisabledEnabled(), 2);
    MirrorsRadio = Radio(group, "MirrorsRadio", "Mirrors and CS", {"Surface Mirrors, Small CS", "Proj Mirrors, Large CS"});
    ChangeDirRadio = Radio(group, "ChangeDirRadio", "Change direction (Cos)", {"Positive", "Negative"}, 2);
    for (TTvxRadioGroup *r : {ChargeFreqRadio, AcFilterRadio, MirrorsRadio, ChangeDirRadio})
        PageKit::OnChange(r, [this] { Changed(); });

    SinPhaseEdit = Number(group, "SinPhaseSpin", "Sin Phase", 0, 255, 4);
    CosPhaseEdit = Number(group, "CosPhaseSpin", "Cos Phase", 0, 255, 4);
    WheelFilterBetaEdit = Number(group, "WheelFilterBetaSpin", "Wheel Filter Beta", 0, 255, 4);
    for (TNumberEdit *e : {SinPhaseEdit, CosPhaseEdit, WheelFilterBetaEdit})
        e->SetEmptyBecomesOne(true);
    // A plain line edit rather than a number field, because it holds a decimal angle derived from
    // the two registers; Fill never reads it.
    PhaseEdit = new QLineEdit(group);
    PhaseEdit->setObjectName("PhaseEdit");
    PhaseEdit->setAccessibleName("Phase in degrees");
    PhaseEdit->setFixedWidth(52);
    PhaseEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits and at most one decimal point; every other key is dropped.
    PhaseEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*\\.?\\d*"), PhaseEdit));
    auto *phaseGrid = new QGridLayout;
    phaseGrid->addWidget(Caption(group, "Sin Phase", SinPhaseEdit), 0, 0);
    phaseGrid->addWidget(SinPhaseEdit, 0, 1);
    phaseGrid->addWidget(Caption(group, "Cos Phase", CosPhaseEdit), 1, 0);
    phaseGrid->addWidget(CosPhaseEdit, 1, 1);
    phaseGrid->addWidget(Caption(group, "Phase", PhaseEdit), 2, 0);
    phaseGrid->addWidget(PhaseEdit, 2, 1);
    phaseGrid->addWidget(new QLabel(QString::fromUtf8("°"), group), 2, 2);
    WheelFilterBetaLabel = Caption(group, "Wheel Filter Beta", WheelFilterBetaEdit);
    phaseGrid->addWidget(WheelFilterBetaLabel, 3, 0);
    phaseGrid->addWidget(WheelFilterBetaEdit, 3, 1);
    // The empty column 3 takes the spare width, so the captions and fixed-width fields stay at the
    // left.
    phaseGrid->setColumnStretch(3, 1);

    IntervalDividerEdit = Number(group, "IntervalDividerSpin", "Interval UI Divider", 0, 255, 0);
    ZeroOffsetEdit = Number(group, "ZeroOffsetSpin", "Wheel Zero Offset", 0, 65535, 0);
    IntervalDividerLabel = Caption(group, "Interval UI Divider:", IntervalDividerEdit);
    ZeroOffsetLabel = Caption(group, "Wheel Zero Offset:", ZeroOffsetEdit);
    ZeroWheelButton = Button(group, "ZeroWheelButton", "Zero Wheel");
    auto *wheelGrid = new QGridLayout;
    wheelGrid->addWidget(IntervalDividerLabel, 0, 0);
    wheelGrid->addWidget(IntervalDividerEdit, 0, 1);
    wheelGrid->addWidget(ZeroOffsetLabel, 1, 0);
    wheelGrid->addWidget(ZeroOffsetEdit, 1, 1);
    wheelGrid->addWidget(ZeroWheelButton, 2, 0, 1, 2, Qt::AlignLeft);
    wheelGrid->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(group);
    for (QWidget *w : {ChargeFreqRadio, AcFilterRadio, MirrorsRadio, ChangeDirRadio})
        layout->addWidget(w);
    layout->addLayout(phaseGrid);
    layout->addLayout(wheelGrid);
    layout->addStretch();

    // Connected directly rather than through OnNumber, since the angle field is no TNumberEdit;
    // PhaseChanged does its own empty check.
    connect(PhaseEdit, &QLineEdit::textChanged, this, [this] { PhaseChanged(); });
    // Wheel Filter Beta, and the compensations in BuildPair, share the sine handler. It checks the
    // sender only for emptiness and otherwise works from SinPhaseEdit's value, so under the
    // loading flag each of them derives the cosine from the sine again.
    OnNumber(SinPhaseEdit, [this] { SinChanged(SinPhaseEdit); });
    OnNumber(WheelFilterBetaEdit, [this] { SinChanged(WheelFilterBetaEdit); });
    OnNumber(CosPhaseEdit, [this] { CosChanged(); });
    // CounterThresholdEdit and TimerPreloadEdit come from BuildWakePreload, which the constructor
    // runs before this builder; in the other order these pointers would still be null here.
    for (TNumberEdit *e : {CounterThresholdEdit, TimerPreloadEdit, IntervalDividerEdit, ZeroOffsetEdit})
        OnNumber(e, [this] { Changed(); });
    // With no OnZeroWheel set, the button does nothing.
    connect(ZeroWheelButton, &QPushButton::clicked, this, [this] { if (OnZeroWheel) OnZeroWheel(); });
    return group;
}

QWidget *THallPage::BuildWakePreload()
{
    // Kept as a member so that SetV11 can hide the whole group, with both of its fields, in one
    // call.
    WakePreloadGroup = Group(this, "WakePreloadGroup", "Wheel Wake Preload");
    CounterThresholdEdit = Number(WakePreloadGroup, "CounterThresholdSpin", "Counter Threshold", 0, 7, 4);
    TimerPreloadEdit = Number(WakePreloadGroup, "TimerPreloadSpin", "Timer Preload", 0, 31, 4);
    auto *wakeGrid = new QGridLayout(WakePreloadGroup);
    wakeGrid->addWidget(Caption(WakePreloadGroup, "Counter Threshold:", CounterThresholdEdit), 0, 0);
    wakeGrid->addWidget(CounterThresholdEdit, 0, 1);
    wakeGrid->addWidget(Caption(WakePreloadGroup, "Timer Preload:", TimerPreloadEdit), 1, 0);
    wakeGrid->addWidget(TimerPreloadEdit, 1, 1);
    wakeGrid->setColumnStretch(2, 1);

    return WakePreloadGroup;
}

QWidget *THallPage::BuildMultipliers()
{
    QGroupBox *group = Group(this, "HallMultipliersGroup", "Multipliers && Compensation");
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(BuildPair(group, 0));
    layout->addWidget(BuildPair(group, 1));
    return group;
}

// Pair 0 gives the suffix "1" and "CH2/3" (object names such as "HallCoarse1Combo"), and pair 1
// gives "2" and "CH4/5". i picks the slot in each two-entry array, so pair must be 0 or 1.
QWidget *THallPage::BuildPair(QWidget *parent, int pair)
{
    const size_t i = size_t(pair);
    const QString n = QString::number(pair + 1);
    const QString channels = pair == 0 ? "CH2/3" : "CH4/5";
    QGroupBox *group = Group(parent, "HallPair" + n + "Group", pair == 0 ? "Channel 2/3" : "Channels 4/5");
    CoarseCombo[i] = Combo(group, "HallCoarse" + n + "Combo", "Coarse multiplier " + channels, Numbers(4));
    FineCombo[i] = Combo(group, "HallFine" + n + "Combo", "Fine multiplier " + channels, Numbers(16));
    CompensationEdit[i] = Number(group, "HallComp" + n + "Spin", "Compensation " + channels, 0, 1023, 4);
    CompensationEdit[i]->SetEmptyBecomesOne(true);
    AtiBaseRadio[i] = Radio(group, "HallAtiBase" + n + "Radio", "ATI Base", {"75", "100", "150", "200"}, 2);
    AtiTargetEdit[i] = Number(group, "HallATITarg" + n + "Spin", "ATI Target x32 " + channels, 0, 63, 4);
    AtiTargetEdit[i]->SetEmptyBecomesOne(true);
    AtiTargetLabel[i] = new TValueLabel("HallATITarg" + n + "Label", "ATI Target in counts " + channels, "128", group);

    auto *grid = new QGridLayout(group);
    grid->addWidget(Caption(group, "Coarse : ", CoarseCombo[i]), 0, 0);
    grid->addWidget(CoarseCombo[i], 0, 1);
    grid->addWidget(Caption(group, "Fine : ", FineCombo[i]), 1, 0);
    grid->addWidget(FineCombo[i], 1, 1);
    grid->addWidget(Caption(group, "Compensation", CompensationEdit[i]), 2, 0);
    grid->addWidget(CompensationEdit[i], 2, 1);
    grid->addWidget(Caption(group, "ATI Target x32", AtiTargetEdit[i]), 3, 0);
    grid->addWidget(AtiTargetEdit[i], 3, 1);
    grid->addWidget(AtiTargetLabel[i], 3, 2);
    grid->addWidget(AtiBaseRadio[i], 4, 0, 1, 3);

    PageKit::OnChange(CoarseCombo[i], [this] { Changed(); });
    PageKit::OnChange(FineCombo[i], [this] { Changed(); });
    PageKit::OnChange(AtiBaseRadio[i], [this] { Changed(); });
    // i is captured by value, so each lambda keeps its own pair after BuildPair returns; the
    // compensation goes through the sine handler just as Wheel Filter Beta does.
    OnNumber(CompensationEdit[i], [this, i] { SinChanged(CompensationEdit[i]); });
    OnNumber(AtiTargetEdit[i], [this, i] {
        // The counts label is refreshed before the change is reported, so a listener already sees
        // it matching the x32 value.
        AtiTargetLabel[i]->setText(DerivedLabels::AtiTarget(AtiTargetEdit[i]->Value()));
        Changed();
    });
    return group;
}

// Every control funnels through here; when no OnChange is set, edits are not reported.
void THallPage::Changed()
{
    if (OnChange)
        OnChange();
}

// Acts only while the user types in the angle field. SinChanged and CosChanged set its text while
// it lacks focus, so their writes stop at this first test.
void THallPage::PhaseChanged()
{
    if (!PhaseEdit->hasFocus() || PhaseEdit->text().isEmpty())
        return;
    std::optional<double> phase = PhaseMath::ParsePhase(PhaseEdit->text());
    if (!phase)
        return;  // a lone "." is no angle yet
    // Clamping rewrites the text, which enters this handler once more with "90" before this call
    // goes on to set both registers from the clamped angle.
    if (*phase > PhaseMath::kMaxPhase) {
        phase = PhaseMath::kMaxPhase;
        PhaseEdit->setText("90");
    }
    // The angle field keeps the focus during these writes, so any handler they set off finds
    // neither register field focused; outside loading it only reports the change.
    SinPhaseEdit->SetValue(PhaseMath::SinRegister(*phase));
    CosPhaseEdit->SetValue(PhaseMath::CosRegister(*phase));
}

void THallPage::SinChanged(TNumberEdit *sender)
{
    if (sender->IsEmpty())
        return;
    // FPhaseLinking breaks the cycle: setting the cosine below reaches CosChanged, which sees the
    // flag and only reports. The focus test lets only the field being typed in drive the others,
    // and Loading() is false when IsLoading is unset.
    if (!FPhaseLinking && (SinPhaseEdit->hasFocus() || Loading())) {
        const double phase = PhaseMath::PhaseFromSin(SinPhaseEdit->Value());
        FPhaseLinking = true;
        CosPhaseEdit->SetValue(PhaseMath::CosRegister(phase));
        PhaseEdit->setText(PhaseMath::PhaseText(phase));
        FPhaseLinking = false;
    }
    Changed();
}

void THallPage::CosChanged()
{
    // Mirrors SinChanged with the roles swapped; there is no empty check here because OnNumber has
    // already dropped empty text.
    if (!FPhaseLinking && (CosPhaseEdit->hasFocus() || Loading())) {
        const double phase = PhaseMath::PhaseFromCos(CosPhaseEdit->Value());
        FPhaseLinking = true;
        SinPhaseEdit->SetValue(PhaseMath::SinRegister(phase));
        PhaseEdit->setText(PhaseMath::PhaseText(phase));
        FPhaseLinking = false;
    }
    Changed();
}

// This changes visibility only: Fill still reads these controls and Show still sets them, so
// hidden values stay part of the fields.
void THallPage::SetV11(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             IntervalUIRadio, WheelUIRadio, IntervalEventRadio, WheelEventRadio, WakePreloadGroup,
             IntervalDividerLabel, IntervalDividerEdit, ZeroOffsetLabel, ZeroOffsetEdit, ZeroWheelButton,
             WheelFilterBetaLabel, WheelFilterBetaEdit, MirrorsRadio, AcFilterRadio})
        w->setVisible(on);
}

// Reads every control, shown or hidden. Coarse and Fine are combo positions from currentIndex,
// which is -1 when a combo has no current item.
void THallPage::Fill(THallFields &f) const
{
    f.WheelUI = WheelUIRadio->ItemIndex();
    f.IntervalUI = IntervalUIRadio->ItemIndex();
    f.WheelEvent = WheelEventRadio->ItemIndex();
    f.IntervalEvent = IntervalEventRadio->ItemIndex();
    f.AutoCalibration = AutoCalRadio->ItemIndex();
    f.LtaNeverHalt = LtaNeverHaltRadio->ItemIndex();
    f.TouchWakeup = TouchWakeupRadio->ItemIndex();
    f.AcFilter = AcFilterRadio->ItemIndex();
    f.MirrorsAndCs = MirrorsRadio->ItemIndex();
    f.ChargeFrequencyDivider = ChargeFreqRadio->ItemIndex();
    f.AutoAtiMode = AutoAtiModeRadio->ItemIndex();
    for (size_t i = 0; i < 2; ++i) {
        THallPairFields &p = f.Pair[i];
        p.AtiBase = AtiBaseRadio[i]->ItemIndex();
        p.AtiTarget = AtiTargetEdit[i]->Value();
        p.Compensation = CompensationEdit[i]->Value();
        p.Coarse = CoarseCombo[i]->currentIndex();
        p.Fine = FineCombo[i]->currentIndex();
    }
    f.ChangeDirection = ChangeDirRadio->ItemIndex();
    f.SinPhase = SinPhaseEdit->Value();
    f.CosPhase = CosPhaseEdit->Value();
    f.WheelFilterBeta = WheelFilterBetaEdit->Value();
    f.CounterThreshold = CounterThresholdEdit->Value();
    f.TimerPreload = TimerPreloadEdit->Value();
    f.IntervalUIDivider = IntervalDividerEdit->Value();
    f.WheelZeroOffset = ZeroOffsetEdit->Value();
}

void THallPage::Show(const THallFields &f)
{
    WheelUIRadio->SetItemIndex(f.WheelUI);
    IntervalUIRadio->SetItemIndex(f.IntervalUI);
    WheelEventRadio->SetItemIndex(f.WheelEvent);
    IntervalEventRadio->SetItemIndex(f.IntervalEvent);
    AutoCalRadio->SetItemIndex(f.AutoCalibration);
    LtaNeverHaltRadio->SetItemIndex(f.LtaNeverHalt);
    TouchWakeupRadio->SetItemIndex(f.TouchWakeup);
    AcFilterRadio->SetItemIndex(f.AcFilter);
    MirrorsRadio->SetItemIndex(f.MirrorsAndCs);
    ChargeFreqRadio->SetItemIndex(f.ChargeFrequencyDivider);
    AutoAtiModeRadio->SetItemIndex(f.AutoAtiMode);
    for (size_t i = 0; i < 2; ++i) {
        const THallPairFields &p = f.Pair[i];
        AtiBaseRadio[i]->SetItemIndex(p.AtiBase);
        AtiTargetEdit[i]->SetValue(p.AtiTarget);
        CompensationEdit[i]->SetValue(p.Compensation);
        CoarseCombo[i]->setCurrentIndex(p.Coarse);
        FineCombo[i]->setCurrentIndex(p.Fine);
    }
    ChangeDirRadio->SetItemIndex(f.ChangeDirection);
    WheelFilterBetaEdit->SetValue(f.WheelFilterBeta);
    CounterThresholdEdit->SetValue(f.CounterThreshold);
    TimerPreloadEdit->SetValue(f.TimerPreload);
    IntervalDividerEdit->SetValue(f.IntervalUIDivider);
    ZeroOffsetEdit->SetValue(f.WheelZeroOffset);
    // The phase pair goes last: "Wheel Filter Beta" and the compensations share the sine
    // field's handler, which under the loading flag would work the cosine out again.
    SinPhaseEdit->SetValue(f.SinPhase);
    // PhaseEdit is never written here and gets its text only through the phase handlers, so with
    // the loading flag off and neither field focused, the angle keeps its old text.
    CosPhaseEdit->SetValue(f.CosPhase);
}
