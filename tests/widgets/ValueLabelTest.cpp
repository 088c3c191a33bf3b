// A value label speaks its value: the accessibility interface a screen reader sees gives
// the shown text as the name and the caption as the description.

#include "widgets/ValueLabel.h"

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ValueLabel, AScreenReaderReadsTheValueAndWhatItIs)
{
    QWidget window;
    auto *label = new TValueLabel(QStringLiteral("CurrentAddressLabel"), QStringLiteral("Current I2C Address"),
                                  QStringLiteral("-"), &window);
    label->setText(QStringLiteral("4C"));

    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("4C"));
    EXPECT_EQ(a->text(QAccessible::Description), QStringLiteral("Current I2C Address"));
    EXPECT_EQ(label->objectName(), QStringLiteral("CurrentAddressLabel"));

    // A new value is the new name. Qt announces a label's text change as a change of its
    // name only while no accessible name is set.
    label->setText(QStringLiteral("4D"));
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("4D"));
    EXPECT_TRUE(label->accessibleName().isEmpty());
}
