/*
 * Tests drive the hints window through its buttons, keys and public methods. The fixture points
 * OnGetShowTips and OnSetShowTips at its own ShowTips flag, so the form reads and writes a plain
 * bool instead of a stored setting. Buttons are found by object name. Tips are numbered 1 to 6,
 * and after each step the tests check the current index, the "n / 6" counter and each tip's text,
 * colour and font.
 */
#include "dialogs/HintTipsUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class HintTipsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form reads this getter when it is shown and writes through the setter when it is
        // closed, which is how CheckBoxEditsTheTipsSetting sees its changes.
        Form.OnGetShowTips = [this] { return ShowTips; };
        Form.OnSetShowTips = [this](bool value) { ShowTips = value; };
    }
    // Returns null when no child has that name, so the tests depend on the object names
    // NextButton, PrevButton and CloseButton.
    QPushButton *Button(const char *name) { return Form.findChild<QPushButton *>(QLatin1String(name)); }

    THintTipsForm Form;
    // Starts true, so a form shown without changes behaves as if tips are on.
    bool ShowTips = true;
};

TEST_F(HintTipsFixture, PagingWrapsAroundBothEnds)
{
    struct Case {
        int From;
        const char *Button;
        int To;
    };
    // Paging wraps at both ends: Next from 6 goes to 1 and Previous from 1 goes to 6, while steps
    // in the middle move by one.
    const Case cases[] = {
        {6, "NextButton", 1}, {1, "PrevButton", 6}, {3, "NextButton", 4}, {3, "PrevButton", 2},
    };
    for (const Case &c : cases) {
        Form.ShowHint(c.From);
        QTest::mouseClick(Button(c.Button), Qt::LeftButton);
        EXPECT_EQ(Form.HintIndex(), c.To) << c.From << " " << c.Button;
        EXPECT_EQ(Form.CounterLabel()->text(), QStringLiteral("%1 / 6").arg(c.To));
    }
}

TEST_F(HintTipsFixture, TipsCarryTheirTextColourAndSize)
{
    // A new form starts at tip 1.
    EXPECT_EQ(Form.HintIndex(), 1);
    EXPECT_EQ(Form.CounterLabel()->text(), QStringLiteral("1 / 6"));
    struct Case {
        int Index;
        QString First, Second;
        bool Red;
        int Points;
    };
    // Only tips 1 and 2 have a red first line. The first line is 9 points for tip 1 and 8 points
    // for the others checked here.
    const Case cases[] = {
        {1, QStringLiteral("USB Hubs slow down communication making the device appear sluggish."),
         QStringLiteral("Please connect your Tolvex USB Dongle directly into a USB port on your computer."), true, 9},
        {2,
         QStringLiteral("All chip settings are located on the 'Settings Window'.  Click the 'Settings' button to "
                        "access these settings."),
         QStringLiteral("Click the button 'Wheel / Slider / Relative Coordinates' to go directly to their settings."),
         true, 8},
        {3, QStringLiteral("On the Scope View hold down the right mouse button to Pan in any direction."),
         QStringLiteral("You can also hold down the left mouse button dragging a Zoom area from left to right.  Drag "
                        "an area from right to left to Zoom out again."),
         false, 8},
        {6, QStringLiteral("A left click on the Bar Graph will send a quick reseed command to the device."),
         QStringLiteral("Enable 'Baseline View' from the Setup Window to display only the Delta Values : ABS(LTA - "
                        "Count)."),
         false, 8},
    };
    // Tips that are not red use the form's own palette text colour, so the test compares against
    // that colour rather than a fixed black.
    const QColor windowText = Form.palette().color(QPalette::WindowText);
    for (const Case &c : cases) {
        Form.ShowHint(c.Index);
        EXPECT_EQ(Form.InfoLabel()->text(), c.First) << c.Index;
        EXPECT_EQ(Form.InfoLabel2()->text(), c.Second) << c.Index;
        EXPECT_EQ(Form.InfoLabel()->palette().color(QPalette::WindowText), c.Red ? QColor(Qt::red) : windowText);
        EXPECT_EQ(Form.InfoLabel()->font().pointSize(), c.Points) << c.Index;
        EXPECT_TRUE(Form.InfoLabel()->font().bold());
        EXPECT_EQ(Form.InfoLabel2()->palette().color(QPalette::WindowText), QColor(0x1F, 0x1F, 0x1F));
    }
}

TEST_F(HintTipsFixture, ReopeningShowsTheLastTipViewed)
{
    Form.show();
    // Two Next steps from tip 1 reach tip 3. Closing hides the form, and showing it again keeps
    // tip 3 instead of going back to 1.
    Form.NextButtonClick();
    Form.NextButtonClick();
    Form.CloseButtonClick();
    EXPECT_FALSE(Form.isVisible());
    Form.show();
    EXPECT_EQ(Form.HintIndex(), 3);
    EXPECT_EQ(Form.CounterLabel()->text(), QStringLiteral("3 / 6"));
}

TEST_F(HintTipsFixture, CheckBoxEditsTheTipsSetting)
{
    // Shown with tips off: ticked and bold.
    ShowTips = false;
    Form.show();
    EXPECT_TRUE(Form.NeverShowCheck()->isChecked());
    EXPECT_TRUE(Form.NeverShowCheck()->font().bold());
    Form.NeverShowCheck()->click();
    EXPECT_FALSE(Form.NeverShowCheck()->font().bold());
    QTest::mouseClick(Button("CloseButton"), Qt::LeftButton);
    EXPECT_TRUE(ShowTips);

    // Escape works as Close.
    Form.show();
    EXPECT_FALSE(Form.NeverShowCheck()->isChecked());
    Form.NeverShowCheck()->click();
    // Escape hides the form and saves the check box exactly as the Close button does.
    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_FALSE(ShowTips);
}

TEST_F(HintTipsFixture, LayoutAndNames)
{
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Hints & Tips"));
    EXPECT_EQ(Form.size(), QSize(384, 174));
    // There is no close button in the title bar, so the Close button and Escape are the only ways
    // out.
    EXPECT_FALSE(Form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(Button("NextButton")->text(), QStringLiteral(">>"));
    EXPECT_EQ(Button("NextButton")->toolTip(), QStringLiteral("Next"));
    EXPECT_EQ(Button("PrevButton")->toolTip(), QStringLiteral("Previous"));
    EXPECT_EQ(Button("PrevButton")->accessibleName(), QStringLiteral("Previous"));
    EXPECT_EQ(Form.NeverShowCheck()->text(), QStringLiteral("Never show hints on startup"));
    EXPECT_FALSE(Form.InfoLabel()->accessibleName().isEmpty());
    EXPECT_FALSE(Form.CounterLabel()->accessibleName().isEmpty());
}

} // namespace
