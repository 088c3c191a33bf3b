/*
 * Tests for TTvxRadioGroup that check two rules. The caption and the choice buttons keep separate
 * fonts, 13-pixel bold Tahoma for the caption and 11-pixel plain for the buttons, even after
 * either font changes or the choices are rebuilt. ItemIndex follows both mouse clicks and
 * SetItemIndex, raising OnClick once for each real change.
 */
#include "widgets/TvxRadioGroup.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TvxRadioGroup, CaptionAndChoicesKeepSeparateFonts)
{
    TTvxRadioGroup group(QStringLiteral("Comms Mode"));
    group.SetItems({QStringLiteral("I2C"), QStringLiteral("SPI"), QStringLiteral("UART")});

    EXPECT_EQ(group.font().pixelSize(), 13);
    EXPECT_TRUE(group.font().bold());
    EXPECT_EQ(group.font().families().value(0), QStringLiteral("Tahoma"));
    for (int i = 0; i < group.Count(); ++i) {
        EXPECT_EQ(group.Button(i)->font().pixelSize(), 11) << i;
        EXPECT_FALSE(group.Button(i)->font().bold()) << i;
    }

    // Changing either font later, or recreating the choices, keeps them apart.
    QFont header = group.HeaderFont();
    header.setBold(false);
    group.SetHeaderFont(header);
    QFont items = group.ItemsFont();
    items.setItalic(true);
    group.SetItemsFont(items);
    // Rebuilding the choices and changing the column count must apply the items font to the new
    // buttons without touching the caption font.
    group.SetItems({QStringLiteral("A"), QStringLiteral("B")});
    group.SetColumns(2);
    EXPECT_FALSE(group.font().bold());
    EXPECT_FALSE(group.font().italic());
    for (int i = 0; i < group.Count(); ++i) {
        EXPECT_TRUE(group.Button(i)->font().italic()) << i;
        EXPECT_EQ(group.Button(i)->font().pixelSize(), 11) << i;
    }
}

TEST(TvxRadioGroup, ItemIndexFollowsClicksAndCode)
{
    TTvxRadioGroup group;
    group.SetItems({QStringLiteral("Off"), QStringLiteral("On")});
    EXPECT_EQ(group.ItemIndex(), -1);
    int clicks = 0;
    group.OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, &group);
        ++clicks;
    };
    group.show();
    QTest::mouseClick(group.Button(1), Qt::LeftButton);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);

    // A change made from code raises OnClick just as a click does, while setting the current index
    // again raises nothing.
    group.SetItemIndex(0);
    EXPECT_TRUE(group.Button(0)->isChecked());
    EXPECT_EQ(clicks, 2);
    group.SetItemIndex(0); // no change, no event
    EXPECT_EQ(clicks, 2);
    // Index -1 unchecks every button and still counts as a change.
    group.SetItemIndex(-1);
    EXPECT_FALSE(group.Button(0)->isChecked());
    EXPECT_FALSE(group.Button(1)->isChecked());
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(clicks, 3);
}

} // namespace
