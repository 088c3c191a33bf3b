/*
 * A separate Qt window that drives the simulation by hand. It covers the wheel, per-channel
 * fingers, count noise, the chip's software version, stream rate, plug state, one-shot tool faults
 * and a lasting fuse margin-read fault. Each control writes straight into the SimChip or SimTool
 * reached through FTool. A 200 ms timer calls Refresh, which reads their state back into the
 * labels and the angle widgets. SetAngle and Refresh block the angle widgets' signals while
 * setting them, so the dial and the spin box never feed each other in a loop.
 */
#include "sim/SimPanel.h"

#include "sim/SimTool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stream rate choices: 0 = the chip's own report rate, -1 = maximum rate.
constexpr int RateChoices[] = {0, 1, 2, 5, 10, 20, 50, 100, -1};

// These are indexed by the finger combo's position, None, Proximity and Touch. The fourth entry,
// Strength, is handled separately through StrengthChoice.
constexpr double FingerLevels[] = {SimChip::FingerNone, SimChip::FingerProximity, SimChip::FingerTouch};
// The finger choice after the levels: a strength in counts.
constexpr int StrengthChoice = 3;

} // namespace

// Qt::Window makes the panel its own top-level window even when it has a parent.
SimPanel::SimPanel(SimTool &tool, QWidget *parent)
    : QWidget(parent, Qt::Window), FTool(tool)
{
    setObjectName(QStringLiteral("SimPanel"));
    setWindowTitle(QStringLiteral("Simulator"));

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(BuildWheelGroup());
    left->addWidget(BuildFingerGroup());
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(BuildToolGroup());
    right->addWidget(BuildFaultGroup());
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    setLayout(columns);

    // The wheel turns and the tool changes on its own; show it a few times a second.
    FRefreshTimer = new QTimer(this);
    FRefreshTimer->setInterval(200);
    connect(FRefreshTimer, &QTimer::timeout, this, &SimPanel::Refresh);
    FRefreshTimer->start();
    // Calling Refresh once here fills the labels before the first timer tick, 200 ms later.
    Refresh();
}

QWidget *SimPanel::BuildWheelGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Wheel"));
    FAngleDial = new QDial;
    FAngleDial->setObjectName(QStringLiteral("AngleDial"));
    FAngleDial->setAccessibleName(QStringLiteral("Wheel angle"));
    // With wrapping on, turning the dial past 359 continues at 0.
    FAngleDial->setRange(0, 359);
    FAngleDial->setWrapping(true);
    FAngleDial->setNotchesVisible(true);
    FAngleDial->setNotchTarget(15.0);
    FAngleDial->setMinimumSize(120, 120);

    FAngleSpin = new QSpinBox;
    FAngleSpin->setObjectName(QStringLiteral("AngleSpin"));
    FAngleSpin->setRange(0, 359);
    FAngleSpin->setWrapping(true);
    FAngleSpin->setSuffix(QStringLiteral("°"));

    FSpeedSpin = new QDoubleSpinBox;
    FSpeedSpin->setObjectName(QStringLiteral("SpeedSpin"));
    FSpeedSpin->setRange(-720.0, 720.0);
    FSpeedSpin->setDecimals(0);
    FSpeedSpin->setSingleStep(30.0);
    FSpeedSpin->setSuffix(QStringLiteral(" °/s"));
    auto *stop = new QPushButton(QStringLiteral("Stop"));
    stop->setObjectName(QStringLiteral("StopWheelButton"));
    stop->setToolTip(QStringLiteral("Stop turning the wheel"));

    FPhaseSpin = new QDoubleSpinBox;
    FPhaseSpin->setObjectName(QStringLiteral("PhaseSpin"));
    // This matches the clamp in SimHallWheel::SetPhaseDelay, so the spin box never shows a value
    // the wheel would change.
    FPhaseSpin->setRange(5.0, 85.0);
    FPhaseSpin->setDecimals(1);
    FPhaseSpin->setSuffix(QStringLiteral("°"));
    // The value is set before the connect below, so building the panel writes nothing back to the
    // wheel.
    FPhaseSpin->setValue(FTool.Chip().Wheel().PhaseDelay());

    auto *speedRow = new QHBoxLayout;
    speedRow->addWidget(FSpeedSpin, 1);
    speedRow->addWidget(stop);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Angle:"), FAngleSpin);
    form->addRow(QStringLiteral("Speed:"), speedRow);
    form->addRow(QStringLiteral("Magnet phase delay:"), FPhaseSpin);
    // For a text row QFormLayout makes a QLabel, which is why the cast holds. The buddy points it
    // at the spin box rather than the row layout.
    static_cast<QLabel *>(form->labelForField(speedRow))->setBuddy(FSpeedSpin);

    auto *box = new QHBoxLayout(group);
    box->addWidget(FAngleDial);
    box->addLayout(form, 1);

    // QDial puts its minimum at the bottom; turn it so that 0° is at the top.
    connect(FAngleDial, &QDial::valueChanged, this, [this](int v) { SetAngle((v + 180) % 360); });
    // The spin box passes its value unchanged, while the dial path adds the 180° turn. Both end in
    // SetAngle, which keeps them in step.
    connect(FAngleSpin, &QSpinBox::valueChanged, this, &SimPanel::SetAngle);
    connect(FSpeedSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) { FTool.Chip().Wheel().SetSpeed(v); });
    // Resetting the spin box emits valueChanged, which sets the wheel speed through the connection
    // above. If it already reads 0 the speed is already 0.
    connect(stop, &QPushButton::clicked, this, [this] { FSpeedSpin->setValue(0.0); });
    connect(FPhaseSpin, &QDoubleSpinBox::valueChanged, this, [this](double v) { FTool.Chip().Wheel().SetPhaseDelay(v); });
    return group;
}

QWidget *SimPanel::BuildFingerGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Finger"));
    auto *grid = new QGridLayout(group);
    for (int ch = 0; ch < SimChip::FingerChannels; ++ch) {
        auto *combo = new QComboBox;
        combo->setObjectName(QStringLiteral("FingerCH%1").arg(ch));
        combo->addItems({QStringLiteral("None"), QStringLiteral("Proximity"), QStringLiteral("Touch"),
                         QStringLiteral("Strength")});
        auto *label = new QLabel(QStringLiteral("CH%1:").arg(ch));
        label->setBuddy(combo);
        combo->setAccessibleName(QStringLiteral("Finger CH%1").arg(ch));
        // "Strength": a finger that takes this many counts off the channel.
        auto *strength = new QSpinBox;
        strength->setObjectName(QStringLiteral("FingerStrengthCH%1").arg(ch));
        strength->setAccessibleName(QStringLiteral("Finger strength CH%1").arg(ch));
        // The lower limit of 1 keeps a chosen strength from ever being 0, which would lift the
        // finger.
        strength->setRange(1, 5000);
        strength->setValue(200);
        strength->setSuffix(QStringLiteral(" counts"));
        // The box stays disabled until Strength is chosen. The apply lambda toggles it.
        strength->setEnabled(false);
        grid->addWidget(label, ch, 0);
        grid->addWidget(combo, ch, 1);
        grid->addWidget(strength, ch, 2);
        FFingerCombos[size_t(ch)] = combo;
        // This runs for changes in both the combo and the strength box. A strength change while a
        // level is selected just applies the same level again. Index -1, from a cleared combo,
        // falls back to None.
        auto apply = [this, ch, combo, strength] {
            const int index = combo->currentIndex();
            strength->setEnabled(index == StrengthChoice);
            // Example: Strength with the box at 200 calls SetFingerStrength(ch, 200), replacing
            // any level finger on that channel.
            if (index == StrengthChoice)
                FTool.Chip().SetFingerStrength(ch, strength->value());
            else
                FTool.Chip().SetFinger(ch, FingerLevels[index < 0 ? 0 : index]);
        };
        connect(combo, &QComboBox::currentIndexChanged, this, apply);
        connect(strength, &QSpinBox::valueChanged, this, apply);
    }
    FNoiseSpin = new QSpinBox;
    FNoiseSpin->setObjectName(QStringLiteral("NoiseSpin"));
    FNoiseSpin->setRange(0, 1000);
    // The chip's peak-to-peak noise is rounded to whole counts, so 2.0 shows as 2. It is set
    // before the connect so nothing is written back.
    FNoiseSpin->setValue(int(std::lround(FTool.Chip().NoisePeakToPeak())));
    FNoiseSpin->setSuffix(QStringLiteral(" counts"));
    auto *noiseLabel = new QLabel(QStringLiteral("Noise p-p:"));
    noiseLabel->setBuddy(FNoiseSpin);
    FNoiseSpin->setAccessibleName(QStringLiteral("Noise peak-to-peak"));
    connect(FNoiseSpin, &QSpinBox::valueChanged, this, [this](int v) { FTool.Chip().SetNoisePeakToPeak(v); });
    grid->addWidget(noiseLabel, SimChip::FingerChannels, 0);
    // The noise box spans the combo and strength columns on the row below the last channel.
    grid->addWidget(FNoiseSpin, SimChip::FingerChannels, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    return group;
}

QWidget *SimPanel::BuildToolGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Tool and chip"));
    // Each value label is read-only but can be selected with the mouse.
    auto makeValue = [](const QString &name, const QString &accessible) {
        auto *label = new QLabel;
        label->setObjectName(name);
        label->setAccessibleName(accessible);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    FStatusLabel = makeValue(QStringLiteral("ToolStatusLabel"), QStringLiteral("Tool"));
    FStreamLabel = makeValue(QStringLiteral("StreamStatusLabel"), QStringLiteral("Stream"));
    FChipLabel = makeValue(QStringLiteral("ChipStatusLabel"), QStringLiteral("KVR731"));
    FWheelLabel = makeValue(QStringLiteral("WheelStatusLabel"), QStringLiteral("Reported angle"));

    FPlugButton = new QPushButton(QStringLiteral("Unplug"));
    FPlugButton->setObjectName(QStringLiteral("PlugButton"));
    connect(FPlugButton, &QPushButton::clicked, this, &SimPanel::PlugButtonClick);

    FVersionCombo = new QComboBox;
    FVersionCombo->setObjectName(QStringLiteral("VersionCombo"));
    FVersionCombo->addItems({QStringLiteral("1.1 (software 14)"), QStringLiteral("Earlier (software 12)")});
    // A board software number of 12 selects "Earlier". Any other number selects 1.1.
    FVersionCombo->setCurrentIndex(FTool.Chip().SoftwareNumber() == SimChip::SoftwareEarlier ? 1 : 0);
    FVersionCombo->setToolTip(QStringLiteral("Takes effect at the next power-on"));
    // Connecting after setCurrentIndex keeps the initial selection from calling VersionChange.
    connect(FVersionCombo, &QComboBox::currentIndexChanged, this, &SimPanel::VersionChange);

    FRateCombo = new QComboBox;
    FRateCombo->setObjectName(QStringLiteral("RateCombo"));
    // Items are added in RateChoices order, so RateChange can use the combo index directly as an
    // index into RateChoices.
    for (int rate : RateChoices) {
        if (rate == 0)
            FRateCombo->addItem(QStringLiteral("Chip report rate"));
        else if (rate < 0)
            FRateCombo->addItem(QStringLiteral("Maximum"));
        else
            FRateCombo->addItem(QStringLiteral("Every %1 ms").arg(rate));
    }
    connect(FRateCombo, &QComboBox::currentIndexChanged, this, &SimPanel::RateChange);

    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Tool:"), FStatusLabel);
    form->addRow(QStringLiteral("Stream:"), FStreamLabel);
    form->addRow(QStringLiteral("KVR731:"), FChipLabel);
    form->addRow(QStringLiteral("Reported angle:"), FWheelLabel);
    form->addRow(QStringLiteral("Chip version:"), FVersionCombo);
    form->addRow(QStringLiteral("Stream rate:"), FRateCombo);
    form->addRow(FPlugButton);
    return group;
}

QWidget *SimPanel::BuildFaultGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Faults (next occasion)"));
    auto *grid = new QGridLayout(group);
    // The action may be any callable. Passing this as the context ties the connection to the
    // panel's lifetime.
    auto add = [&](const QString &name, const QString &caption, int row, int column, auto action) {
        auto *button = new QPushButton(caption);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, action);
        grid->addWidget(button, row, column);
    };
    add(QStringLiteral("DropButton"), QStringLiteral("Drop a report"), 0, 0, [this] { FTool.DropNextStreamPacket(); });
    add(QStringLiteral("RepeatButton"), QStringLiteral("Repeat a counter"), 0, 1, [this] { FTool.RepeatNextCounter(); });
    add(QStringLiteral("CutButton"), QStringLiteral("Cut a long packet"), 1, 0, [this] { FTool.CutNextLongPacket(); });
    add(QStringLiteral("StallButton"), QStringLiteral("Stall the next reply"), 1, 1, [this] { FTool.StallNextReply(); });

    FErrorCodeSpin = new QSpinBox;
    FErrorCodeSpin->setObjectName(QStringLiteral("ErrorCodeSpin"));
    FErrorCodeSpin->setAccessibleName(QStringLiteral("Error code"));
    // The range leaves out 0 and shows the code in hexadecimal with a 0x prefix.
    FErrorCodeSpin->setRange(1, 0xFFFF);
    FErrorCodeSpin->setDisplayIntegerBase(16);
    FErrorCodeSpin->setPrefix(QStringLiteral("0x"));
    FErrorCodeSpin->setValue(0x1203);
    add(QStringLiteral("ErrorButton"), QStringLiteral("Answer with error"), 2, 0,
        [this] { FTool.FailNextCommand(uint16_t(FErrorCodeSpin->value())); });
    grid->addWidget(FErrorCodeSpin, 2, 1);

    // The write of the byte to burn fails and leaves FF in the chip's data-in register,
    // as a transfer broken on the bus can: a burn pulse now would burn all eight bits.
    add(QStringLiteral("GarbleFuseButton"), QStringLiteral("Garble the fuse data write"), 4, 0,
        [this] { FTool.FailNextWrite({FuseDataInRegister}, FuseWriteError, uint8_t{0xFF}); });

    // Lasting, unlike the others: every address write then fails its verification.
    auto *margin = new QCheckBox(QStringLiteral("Fuse bank 1 fails margin reads"));
    margin->setObjectName(QStringLiteral("MarginFaultCheck"));
    // Unchecking passes 0, which clears bank 1's margin-read fault.
    connect(margin, &QCheckBox::toggled, this,
            [this](bool on) { FTool.Chip().SetMarginReadFault(1, on ? MarginFaultBits : 0); });
    grid->addWidget(margin, 3, 0, 1, 2);
    return group;
}

// Example: 0° puts the dial at 180 and 270° puts it at 90, undoing the dial lambda's offset. The
// blockers keep these setValue calls from re-entering SetAngle.
void SimPanel::SetAngle(int degrees)
{
    FTool.Chip().Wheel().SetAngle(degrees);
    const QSignalBlocker blockDial(FAngleDial);
    const QSignalBlocker blockSpin(FAngleSpin);
    FAngleDial->setValue((degrees + 180) % 360);
    FAngleSpin->setValue(degrees);
}

void SimPanel::PlugButtonClick()
{
    // The button toggles the plug state. Refresh runs at once so the button text changes without
    // waiting for the timer.
    if (FTool.IsPluggedIn())
        FTool.Unplug();
    else
        FTool.Replug();
    Refresh();
}

void SimPanel::RateChange(int index)
{
    // This guards against index -1 from a cleared combo and any index past the table.
    if (index < 0 || index >= int(std::size(RateChoices)))
        return;
    const int rate = RateChoices[index];
    // Examples: Maximum (-1) gives max rate on with interval 0. "Every 10 ms" gives max rate off
    // with interval 10. The chip's own rate (0) gives max rate off with interval 0.
    FTool.SetMaxRate(rate < 0);
    FTool.SetStreamIntervalMs(rate < 0 ? 0 : rate);
}

void SimPanel::VersionChange(int index)
{
    // Index 1 gives 12 and anything else 14. The chip shows the new number only at its next
    // power-on, so the label updates then.
    FTool.Chip().SetSoftwareNumber(index == 1 ? SimChip::SoftwareEarlier : SimChip::SoftwareV11);
    Refresh();
}

void SimPanel::Refresh()
{
    const SimChip &chip = FTool.Chip();
    {
        // Rounding can give 360, for example from 359.6. The % 360 folds it to 0, inside the
        // 0..359 range.
        const int angle = int(std::lround(chip.Wheel().Angle())) % 360;
        const QSignalBlocker blockDial(FAngleDial);
        const QSignalBlocker blockSpin(FAngleSpin);
        // A widget the user is editing or dragging is left alone, so the timer does not fight the
        // input.
        if (!FAngleSpin->hasFocus())
            FAngleSpin->setValue(angle);
        if (!FAngleDial->isSliderDown())
            FAngleDial->setValue((angle + 180) % 360);
    }

    // The LK410 family wires its LED the other way round: byte 1 lights green.
    const bool lk410 = FTool.ProductID() == 0x0107 || FTool.ProductID() == 0x0108;
    static const char *const leds[] = {"off", "red", "green", "amber"};
    static const char *const leds410[] = {"off", "green", "red", "amber"};
    // Masking with 3 keeps the index within the four-entry colour tables.
    const int ledIndex = FTool.LedColor() & 3;
    const QString led = QLatin1String(lk410 ? leds410[ledIndex] : leds[ledIndex]);
    // While unplugged, only the product name and serial number are shown.
    if (!FTool.IsPluggedIn()) {
        FStatusLabel->setText(QStringLiteral("%1 %2, unplugged").arg(FTool.ProductName(), FTool.SerialNumber()));
    } else {
        FStatusLabel->setText(QStringLiteral("%1 %2, ID %3, supply %4, LED %5%6")
                                  .arg(FTool.ProductName(), FTool.SerialNumber())
                                  .arg(FTool.ToolID())
                                  .arg(FTool.IsPowerOn() ? QStringLiteral("on") : QStringLiteral("off"),
                                       led,
                                       FTool.EventModeOn() ? QStringLiteral(", event mode") : QString()));
    }
    const QString stream = !FTool.IsStreaming() ? QStringLiteral("stopped")
                           : FTool.IsLongStreaming() ? QStringLiteral("long streaming")
                                                     : QStringLiteral("streaming");
    FStreamLabel->setText(QStringLiteral("%1, %2 packets sent").arg(stream).arg(FTool.PacketsSent()));
    FPlugButton->setText(FTool.IsPluggedIn() ? QStringLiteral("Unplug") : QStringLiteral("Re-plug"));

    static const char *const modes[] = {"normal power", "low power", "ultra-low power", "halt"};
    QString state;
    // The address is shown as two uppercase hex digits with an H, so 0x44 reads "44H". PowerMode
    // yields 0..3, which indexes modes.
    if (!chip.IsPowered())
        state = QStringLiteral("off");
    else if (chip.InTestMode())
        state = QStringLiteral("test mode");
    else
        state = QStringLiteral("%1H, software %2, %3%4")
                    .arg(QStringLiteral("%1").arg(chip.I2CAddress(), 2, 16, QLatin1Char('0')).toUpper())
                    .arg(chip.ReadRegister(0x01))
                    .arg(QLatin1String(modes[chip.PowerMode()]), chip.AtiBusy() ? QStringLiteral(", ATI busy") : QString());
    // Trim, fuse bank 0 and the burn-pulse count are appended in every state, including off and
    // test mode.
    FChipLabel->setText(state + QStringLiteral(", trim %1, fuse bank 0 %2H, burn pulses %3")
                                    .arg(chip.TrimValue())
                                    .arg(QStringLiteral("%1").arg(chip.FuseBank(0), 2, 16, QLatin1Char('0')).toUpper())
                                    .arg(chip.FuseBurnPulses()));
    // Registers 0x80 and 0x81 are joined as the low and high byte of the reported angle. The angle
    // is shown only while the chip is powered and sensing.
    if (chip.IsPowered() && !chip.InTestMode())
        FWheelLabel->setText(QStringLiteral("%1°").arg(chip.ReadRegister(0x80) | (chip.ReadRegister(0x81) << 8)));
    else
        FWheelLabel->setText(QStringLiteral("-"));
}
