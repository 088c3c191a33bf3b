/*
 * Builds one channel's settings page with two panels in the same place: an engineering panel with
 * every register control, and a customer panel with a reduced set under other captions.
 * SetEngineering shows one and hides the other. Engineering widgets report through OnChange and
 * customer widgets through OnCustomerChange. Fill and Show move the engineering widgets to and
 * from a TPxsChannelFields. CustomerToEngineering and EngineeringToCustomer copy values between
 * the two panels, so customer edits reach the fields by way of the engineering panel.
 */
#include "settings/PxsChannelPage.h"

#include "settings/DerivedLabels.h"
#include "settings/NumberEdit.h"
#include "settings/PageKit.h"
#include "widgets/TvxRadioGroup.h"
#include "widgets/ValueLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace PageKit;

namespace {

// Both panels offer the same four ATI bases, so a radio index means the same base on either and
// can be copied as it is.
const QStringList kAtiBases = {"75", "100", "150", "200"};

QLabel *Caption(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Copies a check state one way; a target already matching is left untouched.
void CopyCheck(QCheckBox *from, QCheckBox *to)
{
    if (to->isChecked() != from->isChecked())
        to->setChecked(from->isChecked());
}

} // namespace

TPxsChannelPage::TPxsChannelPage(int channel, QWidget *parent) : QWidget(parent), FChannel(channel)
{
    BuildEngineering();
    BuildCustomer();
    // Both panels stand at the same place; the display mode shows one of them.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CustPanel);
    layout->addWidget(EngPanel);
    layout->addStretch();
    // The customer panel is shown first.
    SetEngineering(false);
}

void TPxsChannelPage::BuildEngineering()
{
    const QString ch = QString::number(FChannel);
    // Every object name starts with "Ch" and the channel number, so the widgets of several channel
    // pages stay distinguishable by name.
    const QString p = "Ch" + ch;
    EngPanel = Group(this, p + "EngPanel", "Channel " + ch);
    SensorModeRadio = Radio(EngPanel, p + "SensorModeRadio", "Sensor Mode", {"Prox", "Hall", "External", "Temperature"}, 2);
    CapacitanceRadio = Radio(EngPanel, p + "CapacitanceRadio", "Capacitance", {"Self", "Projected"}, 2);
    LcRadio = Radio(EngPanel, p + "LcRadio", "L/C", {"Capacitive", "Inductive"}, 2);
    // The L/C choice is built and connected but hidden; Fill and Show still read and set it.
    LcRadio->hide();
    AtiBaseRadio = Radio(EngPanel, p + "AtiBaseRadio", "ATI Base", kAtiBases, 2);

    QGroupBox *select = Group(EngPanel, p + "SelectGroup", "RX / TX Select");
    Tx0Check = Check(select, p + "Tx0Check", "TX 0 ");
    Tx1Check = Check(select, p + "Tx1Check", "TX 1");
    Rx0Check = Check(select, p + "Rx0Check", "RX 0 ");
    Rx1Check = Check(select, p + "Rx1Check", "RX 1");
    auto *selectGrid = new QGridLayout(select);
    selectGrid->addWidget(Rx0Check, 0, 0);
    selectGrid->addWidget(Rx1Check, 0, 1);
    selectGrid->addWidget(Tx0Check, 1, 0);
    selectGrid->addWidget(Tx1Check, 1, 1);

    QGroupBox *mult = Group(EngPanel, p + "MultipliersGroup", "Multipliers");
    SensCombo = Combo(mult, p + "SensCombo", "Sens multiplier", Numbers(4));
    CompCombo = Combo(mult, p + "CompCombo", "Comp multiplier", Numbers(16));
    auto *multGrid = new QGridLayout(mult);
    multGrid->addWidget(Caption(mult, "Sens : ", SensCombo), 0, 0);
    multGrid->addWidget(SensCombo, 0, 1);
    multGrid->addWidget(Caption(mult, "Comp : ", CompCombo), 1, 0);
    multGrid->addWidget(CompCombo, 1, 1);
    multGrid->setColumnStretch(2, 1);

    // "&&" shows a single "&" in the group title.
    QGroupBox *values = Group(EngPanel, p + "CompTargetGroup", "Compensation && Target");
    CompensationEdit = Number(values, p + "CompensationEdit", "Compensation", 0, 1023, 4);
    // A field left empty becomes 1 when it loses focus; otherwise an empty field reads as its
    // minimum, 0.
    CompensationEdit->SetEmptyBecomesOne(true);
    AtiTargetEdit = Number(values, p + "AtiTargetEdit", "ATI Target x32", 0, 63, 4);
    AtiTargetEdit->SetEmptyBecomesOne(true);
    // The starting "128" agrees with the field's starting 4 under the x32 of its caption; after
    // that, the text comes from DerivedLabels::AtiTarget.
    AtiTargetLabel = new TValueLabel(p + "AtiTargetLabel", "ATI Target in counts", "128", values);
    auto *valuesGrid = new QGridLayout(values);
    valuesGrid->addWidget(Caption(values, "Compensation", CompensationEdit), 0, 0);
    valuesGrid->addWidget(CompensationEdit, 0, 1);
    valuesGrid->addWidget(Caption(values, "ATI Target x32", AtiTargetEdit), 1, 0);
    valuesGrid->addWidget(AtiTargetEdit, 1, 1);
    valuesGrid->addWidget(AtiTargetLabel, 1, 2);
    valuesGrid->setColumnStretch(3, 1);

    auto *grid = new QGridLayout(EngPanel);
    grid->addWidget(SensorModeRadio, 0, 0);
    grid->addWidget(CapacitanceRadio, 1, 0);
    grid->addWidget(LcRadio, 2, 0);
    grid->addWidget(select, 3, 0);
    grid->addWidget(AtiBaseRadio, 0, 1);
    grid->addWidget(mult, 1, 1);
    // The compensation and target box spans rows 2 and 3 of the right column.
    grid->addWidget(values, 2, 1, 2, 1);

    // Every engineering control reports through Changed, which calls OnChange when one is set.
    for (TTvxRadioGroup *r : {SensorModeRadio, CapacitanceRadio, LcRadio, AtiBaseRadio})
        PageKit::OnChange(r, [this] { Changed(); });
    for (QCheckBox *c : {Tx0Check, Tx1Check, Rx0Check, Rx1Check})
        PageKit::OnChange(c, [this] { Changed(); });
    for (QComboBox *c : {SensCombo, CompCombo})
        PageKit::OnChange(c, [this] { Changed(); });
    // An empty target field is skipped, so neither the label nor the settings see the minimum that
    // Value would give. Typing "5" updates the label from DerivedLabels::AtiTarget(5) and then
    // runs Changed.
    connect(AtiTargetEdit, &QLineEdit::textChanged, this, [this] {
        if (AtiTargetEdit->IsEmpty())
            return;
        AtiTargetLabel->setText(DerivedLabels::AtiTarget(AtiTargetEdit->Value()));
        Changed();
    });
    connect(CompensationEdit, &QLineEdit::textChanged, this, [this] {
        if (!CompensationEdit->IsEmpty())
            Changed();
    });
}

void TPxsChannelPage::BuildCustomer()
{
    // Customer names carry "Cust" after the channel, such as "Ch2CustPanel", so they never clash
    // with the engineering names.
    const QString p = "Ch" + QString::number(FChannel) + "Cust";
    CustPanel = new QWidget(this);
    CustPanel->setObjectName(p + "Panel");
    // The customer sensor mode has one choice only, at index 0.
    CustSensorModeRadio = Radio(CustPanel, p + "SensorModeRadio", "Sensor Mode", {"Capacitive Sensor Mode"}, 1, true);
    CustProjSelfRadio = Radio(CustPanel, p + "ProjSelfRadio", "Projected/Self", {"Self-cap Mode", "Mutual-cap Mode"}, 1, true);
    // The self/mutual choice starts hidden but is still copied both ways between the panels.
    CustProjSelfRadio->hide();
    CustAtiBaseRadio = Radio(CustPanel, p + "AtiBaseRadio", "Auto ATI Base Value", kAtiBases, 4, true);

    QGroupBox *mult = Group(CustPanel, p + "MultipliersGroup", "Multipliers, Compensation && Target");
    CustCoarseCombo = Combo(mult, p + "CoarseCombo", "Coarse multiplier", Numbers(4));
    CustFineCombo = Combo(mult, p + "FineCombo", "Fine multiplier", Numbers(16));
    CustAtiTargetEdit = Number(mult, p + "AtiTargetEdit", "Auto ATI Target x32", 0, 63, 4);
    CustAtiTargetEdit->SetEmptyBecomesOne(true);
    // Starts at "128" like its engineering twin, matching the field's starting 4.
    CustAtiTargetLabel = new TValueLabel(p + "AtiTargetLabel", "Auto ATI Target in counts", "128", mult);
    CustCompensationEdit = Number(mult, p + "CompensationEdit", "Compensation", 0, 1023, 4);
    CustCompensationEdit->SetEmptyBecomesOne(true);
    QGroupBox *multipliers = Group(mult, p + "MultipliersSubGroup", "Multipliers");
    auto *multipliersGrid = new QGridLayout(multipliers);
    multipliersGrid->addWidget(Caption(multipliers, "Coarse : ", CustCoarseCombo), 0, 0);
    multipliersGrid->addWidget(CustCoarseCombo, 0, 1);
    multipliersGrid->addWidget(Caption(multipliers, "Fine : ", CustFineCombo), 1, 0);
    multipliersGrid->addWidget(CustFineCombo, 1, 1);
    auto *multGrid = new QGridLayout(mult);
    multGrid->addWidget(multipliers, 0, 0, 2, 1);
    multGrid->addWidget(Caption(mult, "Auto ATI Target x32", CustAtiTargetEdit), 0, 1);
    multGrid->addWidget(CustAtiTargetEdit, 0, 2);
    multGrid->addWidget(CustAtiTargetLabel, 0, 3);
    multGrid->addWidget(Caption(mult, "Compensation", CustCompensationEdit), 1, 1);
    multGrid->addWidget(CustCompensationEdit, 1, 2);
    multGrid->setColumnStretch(4, 1);

    QGroupBox *advanced = Group(CustPanel, p + "AdvancedGroup", "Advanced");
    QGroupBox *rx = Group(advanced, p + "RxGroup", "RX Select");
    QGroupBox *tx = Group(advanced, p + "TxGroup", "TX Select");
    CustRx0Check = Check(rx, p + "Rx0Check", "RX 0 ");
    CustRx1Check = Check(rx, p + "Rx1Check", "RX 1");
    CustTx0Check = Check(tx, p + "Tx0Check", "TX 0 ");
    CustTx1Check = Check(tx, p + "Tx1Check", "TX 1");
    auto *rxLayout = new QHBoxLayout(rx);
    rxLayout->addWidget(CustRx0Check);
    rxLayout->addWidget(CustRx1Check);
    auto *txLayout = new QHBoxLayout(tx);
    txLayout->addWidget(CustTx0Check);
    txLayout->addWidget(CustTx1Check);
    auto *advancedLayout = new QHBoxLayout(advanced);
    advancedLayout->addWidget(rx);
    advancedLayout->addWidget(tx);

    auto *layout = new QVBoxLayout(CustPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CustSensorModeRadio);
    layout->addWidget(CustProjSelfRadio);
    layout->addWidget(CustAtiBaseRadio);
    layout->addWidget(mult);
    layout->addWidget(advanced);

    for (TTvxRadioGroup *r : {CustSensorModeRadio, CustProjSelfRadio, CustAtiBaseRadio})
        PageKit::OnChange(r, [this] { CustomerChanged(); });
    for (QComboBox *c : {CustCoarseCombo, CustFineCombo})
        PageKit::OnChange(c, [this] { CustomerChanged(); });
    for (QCheckBox *c : {CustRx0Check, CustRx1Check, CustTx0Check, CustTx1Check})
        PageKit::OnChange(c, [this] { CustomerChanged(); });
    // Unlike the engineering fields, these report every text change, an emptied field included.
    for (TNumberEdit *e : {CustAtiTargetEdit, CustCompensationEdit})
        connect(e, &QLineEdit::textChanged, this, [this] { CustomerChanged(); });
}

void TPxsChannelPage::Changed()
{
    if (OnChange)
        OnChange();
}

void TPxsChannelPage::CustomerChanged()
{
    if (OnCustomerChange)
        OnCustomerChange();
}

void TPxsChannelPage::SetEngineering(bool on)
{
    // Exactly one panel is visible at a time.
    EngPanel->setVisible(on);
    CustPanel->setVisible(!on);
}

// Reads only the engineering widgets; customer edits reach them through CustomerToEngineering. An
// empty target or compensation field is read as its minimum, 0.
void TPxsChannelPage::Fill(TPxsChannelFields &c) const
{
    c.SensorMode = SensorModeRadio->ItemIndex();
    c.Inductive = LcRadio->ItemIndex();
    c.Projected = CapacitanceRadio->ItemIndex();
    c.Tx0 = Tx0Check->isChecked();
    c.Tx1 = Tx1Check->isChecked();
    c.Rx0 = Rx0Check->isChecked();
    c.Rx1 = Rx1Check->isChecked();
    c.AtiBase = AtiBaseRadio->ItemIndex();
    c.AtiTarget = AtiTargetEdit->Value();
    c.Compensation = CompensationEdit->Value();
    c.SensMultiplier = SensCombo->currentIndex();
    c.CompMultiplier = CompCombo->currentIndex();
}

// Combos, checks and number fields raise their change signals when their value actually changes,
// so OnChange can run during a Show. The target and compensation fields change only when their
// text differs.
void TPxsChannelPage::Show(const TPxsChannelFields &c)
{
    SensorModeRadio->SetItemIndex(c.SensorMode);
    LcRadio->SetItemIndex(c.Inductive);
    CapacitanceRadio->SetItemIndex(c.Projected);
    Tx0Check->setChecked(c.Tx0);
    Tx1Check->setChecked(c.Tx1);
    Rx0Check->setChecked(c.Rx0);
    Rx1Check->setChecked(c.Rx1);
    AtiBaseRadio->SetItemIndex(c.AtiBase);
    AtiTargetEdit->SetValue(c.AtiTarget);
    CompensationEdit->SetValue(c.Compensation);
    SensCombo->setCurrentIndex(c.SensMultiplier);
    CompCombo->setCurrentIndex(c.CompMultiplier);
}

void TPxsChannelPage::CustomerToEngineering()
{
    // Only a customer sensor mode of 0, "Capacitive Sensor Mode", maps back, and it maps to Prox.
    if (CustSensorModeRadio->ItemIndex() == 0)
        SensorModeRadio->SetItemIndex(0);
    CapacitanceRadio->SetItemIndex(CustProjSelfRadio->ItemIndex());
    AtiBaseRadio->SetItemIndex(CustAtiBaseRadio->ItemIndex());
    CopyCheck(CustRx0Check, Rx0Check);
    CopyCheck(CustRx1Check, Rx1Check);
    CopyCheck(CustTx0Check, Tx0Check);
    CopyCheck(CustTx1Check, Tx1Check);
    // An empty customer field leaves the engineering value as it was rather than copying the
    // minimum.
    if (!CustCompensationEdit->IsEmpty())
        CompensationEdit->SetValue(CustCompensationEdit->Value());
    // Fine maps to the Comp multiplier and Coarse to Sens. The lists hold "1".."16" and "1".."4"
    // in the same order on both panels, so indexes carry over.
    CompCombo->setCurrentIndex(CustFineCombo->currentIndex());
    SensCombo->setCurrentIndex(CustCoarseCombo->currentIndex());
    if (!CustAtiTargetEdit->IsEmpty()) {
        // The customer label is refreshed here too, since the customer panel's own text changes do
        // not touch it.
        CustAtiTargetLabel->setText(DerivedLabels::AtiTarget(CustAtiTargetEdit->Value()));
        AtiTargetEdit->SetValue(CustAtiTargetEdit->Value());
    }
}

void TPxsChannelPage::EngineeringToCustomer()
{
    // A channel in Hall mode has no customer form: its customer panel stays as it was.
    constexpr int kProx = 0, kHall = 1;
    if (SensorModeRadio->ItemIndex() == kHall)
        return;
    // For External and Temperature the customer sensor mode keeps its index.
    if (SensorModeRadio->ItemIndex() == kProx)
        CustSensorModeRadio->SetItemIndex(0);
    // With the one customer sensor mode the self/mutual choice is hidden, and nothing in this file
    // shows it again.
    if (CustSensorModeRadio->ItemIndex() == 0)
        CustProjSelfRadio->hide();
    CustProjSelfRadio->SetItemIndex(CapacitanceRadio->ItemIndex());
    CustAtiBaseRadio->SetItemIndex(AtiBaseRadio->ItemIndex());
    CopyCheck(Rx0Check, CustRx0Check);
    CopyCheck(Rx1Check, CustRx1Check);
    CopyCheck(Tx0Check, CustTx0Check);
    CopyCheck(Tx1Check, CustTx1Check);
    // Copied without an empty check: an empty engineering field gives its minimum, 0.
    CustCompensationEdit->SetValue(CompensationEdit->Value());
    CustFineCombo->setCurrentIndex(CompCombo->currentIndex());
    CustCoarseCombo->setCurrentIndex(SensCombo->currentIndex());
    CustAtiTargetEdit->SetValue(AtiTargetEdit->Value());
    // Here the label is refreshed from the engineering value, because no customer change signal
    // updates it.
    CustAtiTargetLabel->setText(DerivedLabels::AtiTarget(AtiTargetEdit->Value()));
}
