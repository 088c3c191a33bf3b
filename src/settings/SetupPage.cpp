/*
 * Builds the Setup page of the Settings window: the streaming choices, the configuration tool's
 * voltage and comms settings, the bar graph axis, the display options and the settings-file
 * controls. User edits reach the window through OnStreamChange for the streaming boxes and, via
 * SetupChanged, through OnSetupChange for the rest. StreamingOptions flattens the controls into a
 * bit mask and CheckStates into a nine-value array. Their setters restore both in the same layout,
 * so both orders must stay fixed.
 */
#include "settings/SetupPage.h"

#include "settings/NumberEdit.h"
#include "settings/PageKit.h"
#include "widgets/TvxRadioGroup.h"
#include "widgets/ValueLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PageKit;

namespace {

// Bit 0 is not used; with all three boxes ticked the mask is 0x0E.
constexpr uint16_t kProxTouchBit = 1 << 1;
constexpr uint16_t kCountSamplesBit = 1 << 2;
constexpr uint16_t kLtaBit = 1 << 3;
// The index of "Polling" in the comms type combo; the polling speed field only applies to that
// choice.
constexpr int kPolling = 2;

QLabel *Caption(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    // The buddy ties the label to its control, so a shortcut in the text moves focus there.
    label->setBuddy(buddy);
    return label;
}

} // namespace

TSetupPage::TSetupPage(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    // The tool group spans two rows in column 1 beside the streaming and bar graph groups; the
    // display and files groups span both columns below.
    grid->addWidget(BuildStreaming(), 0, 0);
    grid->addWidget(BuildBarGraph(), 1, 0);
    grid->addWidget(BuildTool(), 0, 1, 2, 1);
    grid->addWidget(BuildDisplay(), 2, 0, 1, 2);
    grid->addWidget(BuildFiles(), 3, 0, 1, 2);
    // The stretch row absorbs extra height so the groups stay at the top.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

QWidget *TSetupPage::BuildStreaming()
{
    QGroupBox *group = Group(this, "StreamingSetupGroup", "Streaming Setup");
    ProxTouchCheck = Check(group, "ProxTouchCheck", "Prox && Touch");
    CountSamplesCheck = Check(group, "CountSamplesCheck", "Count Samples");
    LtaCheck = Check(group, "LtaCheck", "Long Term Averages (LTA)");
    auto *layout = new QVBoxLayout(group);
    // All three boxes start ticked.
    for (QCheckBox *c : {ProxTouchCheck, CountSamplesCheck, LtaCheck}) {
        c->setChecked(true);
        layout->addWidget(c);
        // clicked fires only on user action, so SetStreamingOptions does not trigger
        // OnStreamChange.
        connect(c, &QCheckBox::clicked, this, [this] { if (OnStreamChange) OnStreamChange(); });
    }
    return group;
}

QWidget *TSetupPage::BuildTool()
{
    QGroupBox *group = Group(this, "ToolGroup", "Tolvex Configuration Tool (USB Dongle)");
    VoltageCombo = Combo(group, "VoltageCombo", "Voltage Select", {"3.3 V", "2.0 V"});
    CommsTypeCombo = Combo(group, "CommsTypeCombo", "Comms Type", {"RDY Active Low", "RDY Active High", "Polling"});
    CommsSpeedCombo = Combo(group, "CommsSpeedCombo", "Comms Speed", {"Fast", "Medium", "Slow"});
    PollingSpeedEdit = Number(group, "PollingSpeedSpin", "Polling Speed (ms)", 0, 65535, 60);
    PollingSpeedLabel = Caption(group, "Polling Speed (ms)", PollingSpeedEdit);
    // Starts disabled; the comms type handler below enables it only while index kPolling is
    // chosen.
    PollingSpeedEdit->setEnabled(false);
    PollingSpeedLabel->setEnabled(false);
    PullUpRadio = Radio(group, "PullUpRadio", "I2C Pullup Resistors", {"Enabled", "Disabled"}, 2);
    // Item 1, "Disabled", is the starting choice.
    PullUpRadio->SetItemIndex(1);
    LoadDefaultCheck = Check(group, "LoadDefaultCheck", "Load default setup after start-up");
    LoadDefaultCheck->setChecked(true);
    LoadDefaultCheck->hide();

    auto *grid = new QGridLayout(group);
    grid->addWidget(Caption(group, "Voltage Select:", VoltageCombo), 0, 0);
    grid->addWidget(VoltageCombo, 0, 1);
    grid->addWidget(Caption(group, "Comms Type:", CommsTypeCombo), 1, 0);
    grid->addWidget(CommsTypeCombo, 1, 1);
    grid->addWidget(Caption(group, "Comms Speed:", CommsSpeedCombo), 2, 0);
    grid->addWidget(CommsSpeedCombo, 2, 1);
    grid->addWidget(PollingSpeedLabel, 3, 0);
    grid->addWidget(PollingSpeedEdit, 3, 1, Qt::AlignLeft);
    grid->addWidget(PullUpRadio, 4, 0, 1, 2);
    grid->addWidget(LoadDefaultCheck, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);

    for (QComboBox *c : {VoltageCombo, CommsTypeCombo, CommsSpeedCombo})
        PageKit::OnChange(c, [this] { SetupChanged(); });
    // Connected to currentIndexChanged, which also fires on setCurrentIndex, so SetCheckStates
    // updates the enabled state as well.
    connect(CommsTypeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        PollingSpeedEdit->setEnabled(index == kPolling);
        PollingSpeedLabel->setEnabled(index == kPolling);
    });
    PageKit::OnChange(PullUpRadio, [this] { SetupChanged(); });
    connect(PollingSpeedEdit, &QLineEdit::textChanged, this, [this] {
        // An empty field is ignored, so clearing it to type a new number does not count as a
        // change.
        if (!PollingSpeedEdit->IsEmpty())
            SetupChanged();
    });
    return group;
}

QWidget *TSetupPage::BuildDisplay()
{
    DisplayGroup = Group(this, "DisplayOptionsGroup", "Display Options");
    BaselineViewCheck = Check(DisplayGroup, "BaselineViewCheck", "Baseline View");
    // Disabled and inside a hidden group, yet it still feeds CheckStates and is restored by
    // SetCheckStates.
    BaselineViewCheck->setEnabled(false);
    auto *note = new QLabel("Display only the Deltas. Counts and LTA Streaming must be active.", DisplayGroup);
    auto *layout = new QHBoxLayout(DisplayGroup);
    layout->addWidget(BaselineViewCheck);
    layout->addWidget(note, 1);
    DisplayGroup->hide();
    PageKit::OnChange(BaselineViewCheck, [this] { SetupChanged(); });
    return DisplayGroup;
}

QWidget *TSetupPage::BuildBarGraph()
{
    QGroupBox *group = Group(this, "BarGraphGroup", "Bar Graph");
    YMinEdit = Number(group, "YMinSpin", "Y Axis Minimum", 0, 10000, 0);
    YMaxEdit = Number(group, "YMaxSpin", "Y Axis Maximum", 1, 10000, 4200);
    YIncEdit = Number(group, "YIncSpin", "Y Axis Increment", 1, 10000, 10);
    BarGraphMessageLabel = new TValueLabel("BarGraphMessageLabel", "Bar graph range message", QString(), group);
    BarGraphMessageLabel->setWordWrap(true);
    QPalette red = BarGraphMessageLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    BarGraphMessageLabel->setPalette(red);
    auto *grid = new QGridLayout(group);
    grid->addWidget(Caption(group, "Y Axis Minimum", YMinEdit), 0, 0);
    grid->addWidget(YMinEdit, 0, 1);
    grid->addWidget(Caption(group, "Y Axis Maximum", YMaxEdit), 1, 0);
    grid->addWidget(YMaxEdit, 1, 1);
    grid->addWidget(Caption(group, "Y Axis Increment", YIncEdit), 2, 0);
    grid->addWidget(YIncEdit, 2, 1);
    grid->addWidget(BarGraphMessageLabel, 0, 2, 3, 1);
    grid->setColumnStretch(2, 1);
    // Each handler captures its own edit, so only that field's emptiness is tested.
    for (TNumberEdit *e : {YMinEdit, YMaxEdit, YIncEdit})
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (!e->IsEmpty())
                SetupChanged();
        });
    return group;
}

QWidget *TSetupPage::BuildFiles()
{
    QGroupBox *group = Group(this, "SaveLoadGroup", "Save / Load Settings");
    // Starts with no items; the placeholder shows until a file is listed.
    SettingsFileCombo = Combo(group, "SettingsFileCombo", "Recent settings files", {});
    SettingsFileCombo->setPlaceholderText("(Browse to settings file)");
    SettingsFileButton = Button(group, "SettingsFileButton", "...");
    SettingsFileButton->setToolTip("Select settings file");
    SettingsFileButton->setAccessibleName("Select settings file");
    SettingsFileButton->setFixedWidth(28);
    LoadSettingsButton = Button(group, "LoadSettingsButton", "Apply Settings");
    SaveSettingsButton = Button(group, "SaveSettingsButton", "Save Settings");
    ClearRecentButton = Button(group, "ClearRecentButton", "Clear List");
    // Both buttons start disabled, and nothing on this page enables them.
    LoadSettingsButton->setEnabled(false);
    SaveSettingsButton->setEnabled(false);
    LoadSettingsCheck = Check(group, "LoadSettingsCheck", "Load settings on start up");
    LoadSettingsCheck->hide();
    SettingsFileEdit = new QLineEdit(group);
    SettingsFileEdit->setObjectName("SettingsFileEdit");
    SettingsFileEdit->setAccessibleName("Settings file");
    SettingsFileEdit->setPlaceholderText("Settings file...");
    SettingsFileEdit->setReadOnly(true);
    SettingsFileEdit->hide();
    GenerateBinaryButton = Button(group, "GenerateBinaryButton", "Generate Binary File");
    GenerateBinaryButton->hide();

    auto *grid = new QGridLayout(group);
    grid->addWidget(SettingsFileCombo, 0, 0, 1, 3);
    grid->addWidget(SettingsFileButton, 0, 3);
    grid->addWidget(LoadSettingsButton, 1, 0);
    grid->addWidget(SaveSettingsButton, 1, 1);
    grid->addWidget(ClearRecentButton, 1, 2, 1, 2);
    grid->addWidget(LoadSettingsCheck, 2, 0, 1, 2);
    grid->addWidget(SettingsFileEdit, 3, 0, 1, 3);
    grid->addWidget(GenerateBinaryButton, 4, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return group;
}

void TSetupPage::SetupChanged()
{
    // The owner is told first; the bold styling runs even when no handler is set.
    if (OnSetupChange)
        OnSetupChange();
    // A ticked "Baseline View" stands out in bold.
    QFont font = BaselineViewCheck->font();
    font.setBold(BaselineViewCheck->isChecked());
    BaselineViewCheck->setFont(font);
}

uint16_t TSetupPage::StreamingOptions() const
{
    // With only LTA ticked the result is 0x08.
    return uint16_t((ProxTouchCheck->isChecked() ? kProxTouchBit : 0) |
                    (CountSamplesCheck->isChecked() ? kCountSamplesBit : 0) | (LtaCheck->isChecked() ? kLtaBit : 0));
}

void TSetupPage::SetStreamingOptions(uint16_t options)
{
    // Bits other than 1, 2 and 3 are ignored.
    ProxTouchCheck->setChecked(options & kProxTouchBit);
    CountSamplesCheck->setChecked(options & kCountSamplesBit);
    LtaCheck->setChecked(options & kLtaBit);
}

TSetupCheckStates TSetupPage::CheckStates() const
{
    // The order is voltage, baseline view, comms type, Y minimum, Y maximum, Y increment, polling
    // speed, pull-up and comms speed, and SetCheckStates reads the same positions.
    return {VoltageCombo->currentIndex(),       BaselineViewCheck->isChecked() ? 1 : 0,
            CommsTypeCombo->currentIndex(),     YMinEdit->Value(),
            YMaxEdit->Value(),         YIncEdit->Value(),
            PollingSpeedEdit->Value(),          PullUpRadio->ItemIndex(),
            CommsSpeedCombo->currentIndex()};
}

void TSetupPage::SetCheckStates(const TSetupCheckStates &s)
{
    VoltageCombo->setCurrentIndex(s[0]);
    BaselineViewCheck->setChecked(s[1] != 0);
    // Setting the comms type here also updates the polling field's enabled state through its
    // currentIndexChanged handler.
    CommsTypeCombo->setCurrentIndex(s[2]);
    YMinEdit->SetValue(s[3]);
    YMaxEdit->SetValue(s[4]);
    YIncEdit->SetValue(s[5]);
    PollingSpeedEdit->SetValue(s[6]);
    PullUpRadio->SetItemIndex(s[7]);
    CommsSpeedCombo->setCurrentIndex(s[8]);
}
