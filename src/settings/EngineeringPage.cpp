/*
 * Builds the Engineering page: two matching hex address/data groups for memory-map and indirect
 * access, an I2C address field preset to 44, a red stream-gap label and a base-values group, both
 * hidden. Every hex field gets a validator that strips non-hex characters and caps the text at
 * HexDigits. The page connects none of its buttons itself and only exposes them as members. Its
 * own event filter dismisses the gap label.
 */
#include "settings/EngineeringPage.h"

#include "settings/PageKit.h"
#include "widgets/ValueLabel.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

using namespace PageKit;

namespace {

// The register fields take two hexadecimal digits and nothing else: a typed key that is
// not one is dropped, and pasted text keeps only its digits.
class THexFieldValidator final : public QValidator {
public:
    using QValidator::QValidator;

    // The cursor is recounted over the kept characters only. Typing "4x" with the cursor at 2
    // keeps "4" with the cursor at 1, so a dropped key leaves the cursor where it was.
    State validate(QString &input, int &pos) const override
    {
        QString kept;
        int keptPos = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input[i];
            // Both letter cases pass and are kept as typed, and base-16 parsing accepts either.
            if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
                continue;
            kept += input[i];
            if (i < pos)
                ++keptPos;
        }
        // Too many digits rejects the whole edit, so the field keeps its old text. Pasting "0x1F"
        // strips to "01F", which has three digits and is refused.
        if (kept.size() > TEngineeringPage::HexDigits)
            return Invalid;
        // Rewriting input and returning Acceptable makes the field show the stripped text. An
        // empty field is Acceptable too.
        input = kept;
        pos = keptPos;
        return Acceptable;
    }
};

QLineEdit *HexEdit(QWidget *parent, const QString &name, const QString &accessibleName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    edit->setFixedWidth(36);
    // The validator is parented to the edit, so it is deleted with it.
    edit->setValidator(new THexFieldValidator(edit));
    return edit;
}

} // namespace

TEngineeringPage::TEngineeringPage(QWidget *parent) : QWidget(parent)
{
    PowerButton = Button(this, "PowerButton", "Power On");
    ShowSendButton = Button(this, "ShowSendButton", "Show Send Commands");

    QGroupBox *mm = BuildAccessGroup("MM", "R/W Memory Map", MMAddressEdit, MMDataEdit, ReadMMButton, WriteMMButton);
    QGroupBox *indirect = BuildAccessGroup("InDir", "R/W Indirect", InDirAddressEdit, InDirDataEdit, InDirReadButton,
                                           InDirWriteButton);

    DataMissedLabel = new TValueLabel("DataMissedLabel", "Stream gap", "Some Data Missed", this);
    QPalette red = DataMissedLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    DataMissedLabel->setPalette(red);
    // The page watches the label's events so that a click on it reaches eventFilter.
    DataMissedLabel->installEventFilter(this);
    // Starts hidden, and nothing in this file shows it.
    DataMissedLabel->hide();

    QGroupBox *address = Group(this, "I2CAddressGroup", "I2C Adres");
    I2CAddressEdit = HexEdit(address, "I2CAddressEdit", "I2C Adres");
    // The digits only: the "H" label beside the field supplies the suffix.
    I2CAddressEdit->setText("44");
    auto *addressLayout = new QHBoxLayout(address);
    addressLayout->addWidget(I2CAddressEdit);
    addressLayout->addWidget(new QLabel("H", address));
    addressLayout->addStretch();

    BaseValuesGroup = Group(this, "BaseValuesGroup", "Actual Base Values");
    auto *baseLayout = new QHBoxLayout(BaseValuesGroup);
    // This Read button is not kept as a member, so it can be found only by its object name,
    // BaseValuesReadButton.
    baseLayout->addWidget(Button(BaseValuesGroup, "BaseValuesReadButton", "Read"));
    BaseValuesGroup->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(PowerButton, 0, 0);
    grid->addWidget(ShowSendButton, 0, 1);
    grid->addWidget(mm, 1, 0);
    grid->addWidget(indirect, 1, 1);
    grid->addWidget(address, 2, 0);
    grid->addWidget(DataMissedLabel, 2, 1);
    grid->addWidget(BaseValuesGroup, 3, 0);
    // Row 4 and column 2 absorb the spare space, so the controls stay packed at the top left.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
}

QGroupBox *TEngineeringPage::BuildAccessGroup(const QString &name, const QString &caption, QLineEdit *&address,
                                              QLineEdit *&data, QPushButton *&read, QPushButton *&write)
{
    QGroupBox *group = Group(this, name + "Group", caption);
    // Object names are built from the prefix: "MM" gives MMGroup, MMAddressEdit, MMDataEdit,
    // MMReadButton and MMWriteButton.
    address = HexEdit(group, name + "AddressEdit", caption + " Address");
    data = HexEdit(group, name + "DataEdit", caption + " Data");
    read = Button(group, name + "ReadButton", "Read");
    write = Button(group, name + "WriteButton", "Write");
    auto *grid = new QGridLayout(group);
    auto *addressLabel = new QLabel("Address:", group);
    addressLabel->setBuddy(address);
    auto *dataLabel = new QLabel("Data:", group);
    dataLabel->setBuddy(data);
    grid->addWidget(addressLabel, 0, 0);
    grid->addWidget(address, 0, 1);
    grid->addWidget(new QLabel("H", group), 0, 2);
    grid->addWidget(dataLabel, 1, 0);
    grid->addWidget(data, 1, 1);
    grid->addWidget(new QLabel("H", group), 1, 2);
    // Read spans columns 0 to 1 and Write spans columns 2 to 3. Column 3 stretches to take up
    // extra width.
    grid->addWidget(read, 2, 0, 1, 2);
    grid->addWidget(write, 2, 2, 1, 2);
    grid->setColumnStretch(3, 1);
    return group;
}

bool TEngineeringPage::eventFilter(QObject *watched, QEvent *event)
{
    // "Some Data Missed" is acknowledged by clicking it.
    if (watched == DataMissedLabel && event->type() == QEvent::MouseButtonRelease)
        DataMissedLabel->hide();
    return QWidget::eventFilter(watched, event);
}
