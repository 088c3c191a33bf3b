/*
 * Builds the OTP Setup page as two stacked group boxes and exposes their widgets as public members
 * for other code to read and drive. The address group puts the current address, new-address
 * choice, read and write buttons and connection diagram in a three-column grid. The calibration
 * group puts the ATI base, max counts, ia fields and two action buttons above a fifteen-row table
 * of trim values and targets. The action buttons start disabled and the calibration group starts
 * hidden, so other code has to enable and show them. Only the misaligned-magnet check is handled
 * here, showing or hiding the second-channel inputs.
 */
#include "settings/OtpPage.h"

#include "settings/ConnectionDiagram.h"
#include "settings/NumberEdit.h"
#include "settings/PageKit.h"
#include "widgets/TvxRadioGroup.h"
#include "widgets/ValueLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

using namespace PageKit;

TOtpPage::TOtpPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BuildAddressGroup());
    layout->addWidget(BuildCalTableGroup());
    layout->addStretch();
}

QGroupBox *TOtpPage::BuildAddressGroup()
{
    QGroupBox *group = Group(this, "I2CAddressGroup", "I2C Address and Connection Diagram");
    CurrentAddressLabel = new TValueLabel("CurrentAddressLabel", "Current I2C Address", "-", group);
    NewAddressCombo = Combo(group, "NewAddressCombo", "New I2C Address",
                            {"44", "45", "46", "47", "4C", "4D", "4E", "4F"});
    // No address is chosen at first, so NewAddress gives nothing until the user picks one of the
    // listed hex addresses.
    NewAddressCombo->setCurrentIndex(-1);
    ReadAddressButton = Button(group, "ReadAddressButton", "Read Address");
    WriteAddressButton = Button(group, "WriteAddressButton", "Write Address");
    // Both need a streaming chip; the start sequence enables them.
    ReadAddressButton->setEnabled(false);
    WriteAddressButton->setEnabled(false);
    auto *newLabel = new QLabel("New I2C Address:", group);
    newLabel->setBuddy(NewAddressCombo);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Current I2C Address:", group), 0, 0);
    grid->addWidget(CurrentAddressLabel, 0, 1);
    grid->addWidget(ReadAddressButton, 0, 2);
    grid->addWidget(newLabel, 1, 0);
    grid->addWidget(NewAddressCombo, 1, 1);
    grid->addWidget(WriteAddressButton, 1, 2);
    grid->addWidget(new TConnectionDiagram(group), 2, 0, 1, 3, Qt::AlignLeft);
    // The empty fourth column takes the spare width, so the three used columns stay at their
    // natural size on the left.
    grid->setColumnStretch(3, 1);
    return group;
}

QGroupBox *TOtpPage::BuildCalTableGroup()
{
    CalTableGroup = Group(this, "CalTableGroup", "Hall Wheel Calibration Table");
    ATIBaseOTPSetup = Radio(CalTableGroup, "ATIBaseOTPSetup", "ATI Base", {"75", "100", "150", "200"}, 4);
    // Number would fix the width at 64 because the maximum has more than four digits; the next
    // line overrides that with 72.
    MaxCountsSpin = Number(CalTableGroup, "MaxCountsSpin", "Max Counts", 0, std::numeric_limits<int>::max(), 0);
    MaxCountsSpin->setFixedWidth(72);
    IaLeftEdit = new QLineEdit("0.00", CalTableGroup);
    IaLeftEdit->setObjectName("IaLeftEdit");
    IaLeftEdit->setAccessibleName(QString::fromUtf8("ia (μA) CH2/3"));
    IaRightEdit = new QLineEdit("0.00", CalTableGroup);
    IaRightEdit->setObjectName("IaRightEdit");
    IaRightEdit->setAccessibleName(QString::fromUtf8("ia (μA) CH4/5"));
    for (QLineEdit *e : {IaLeftEdit, IaRightEdit})
        e->setFixedWidth(60);
    Ch23Label = new QLabel("CH2/3:", CalTableGroup);
    Ch45Label = new QLabel("CH4/5:", CalTableGroup);
    MisalignedMagnetCheck = Check(CalTableGroup, "MisalignedMagnetCheck", "Misaligned Magnet");
    CalculateTableButton = Button(CalTableGroup, "CalculateTableButton", "Calculate Table Values");
    ApplyTargetsButton = Button(CalTableGroup, "ApplyTargetsButton", "Apply Targets and Base");
    CalculateTableButton->setEnabled(false);
    ApplyTargetsButton->setEnabled(false);

    auto *top = new QGridLayout;
    auto *maxLabel = new QLabel("Max Counts:", CalTableGroup);
    maxLabel->setBuddy(MaxCountsSpin);
    top->addWidget(ATIBaseOTPSetup, 0, 0, 1, 5);
    top->addWidget(maxLabel, 1, 0);
    top->addWidget(MaxCountsSpin, 1, 1);
    top->addWidget(MisalignedMagnetCheck, 1, 3, 1, 2);
    top->addWidget(new QLabel(QString::fromUtf8("ia (μA):"), CalTableGroup), 2, 0);
    top->addWidget(Ch23Label, 2, 1);
    top->addWidget(IaLeftEdit, 2, 2);
    top->addWidget(Ch45Label, 2, 3);
    top->addWidget(IaRightEdit, 2, 4);
    top->addWidget(CalculateTableButton, 3, 0, 1, 2);
    top->addWidget(ApplyTargetsButton, 3, 2, 1, 3);

    // Fifteen rows of trim value and targets in one column block: narrow enough for the
    // window, and the chip's row is found by reading down.
    auto *table = new QGridLayout;
    table->addWidget(new QLabel("Trim Value:", CalTableGroup), 0, 0);
    table->addWidget(new QLabel("CH2/3 Target:", CalTableGroup), 0, 1);
    table->addWidget(new QLabel("CH4/5 Target:", CalTableGroup), 0, 2);
    table->setColumnStretch(3, 1);
    table->setVerticalSpacing(2);
    // Row 0 holds the headings, so trim i+1 lands in grid row i+1. Each trim label shows its
    // number from 1 to 15, and each target label starts at "-".
    for (int i = 0; i < TrimCount; ++i) {
        const QString n = QString::number(i + 1);
        TrimLabels[size_t(i)] = new TValueLabel("Trim" + n + "Label", "Trim value " + n, n, CalTableGroup);
        LeftLabels[size_t(i)] = new TValueLabel("Left" + n + "Label", "CH2/3 Target for trim " + n, "-", CalTableGroup);
        RightLabels[size_t(i)] = new TValueLabel("Right" + n + "Label", "CH4/5 Target for trim " + n, "-", CalTableGroup);
        const int row = 1 + i, column = 0;
        table->addWidget(TrimLabels[size_t(i)], row, column);
        table->addWidget(LeftLabels[size_t(i)], row, column + 1);
        table->addWidget(RightLabels[size_t(i)], row, column + 2);
    }
    auto *layout = new QVBoxLayout(CalTableGroup);
    layout->addLayout(top);
    layout->addLayout(table);
    layout->addWidget(new QLabel("*Applicable values are highlighted in red after calculation", CalTableGroup));

    connect(MisalignedMagnetCheck, &QCheckBox::toggled, this, [this] { MisalignedMagnetCheckClick(); });
    // Called once by hand so the starting, unchecked state already hides the CH4/5 edit and both
    // channel captions; toggled does not fire for the initial state.
    MisalignedMagnetCheckClick();
    // The group starts hidden and is shown from outside this page.
    CalTableGroup->hide();
    return CalTableGroup;
}

void TOtpPage::MisalignedMagnetCheckClick()
{
    // Unchecked, only IaLeftEdit stays beside the "ia (μA):" caption. Checked, the CH2/3 and CH4/5
    // captions and the second edit appear.
    const bool on = MisalignedMagnetCheck->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(IaRightEdit), static_cast<QWidget *>(Ch23Label),
                       static_cast<QWidget *>(Ch45Label)})
        w->setVisible(on);
}
