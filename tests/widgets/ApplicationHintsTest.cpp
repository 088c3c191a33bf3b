/*
 * Checks that TApplicationHints sets the style's tooltip wake-up delay and hides a shown tooltip
 * after its own hide pause rather than Qt's. It also checks that widgets with no tooltip text get
 * no tooltip. Each test builds the hints object first, so its settings are in force when the help
 * event is sent.
 */
#include "widgets/ApplicationHints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ApplicationHintsTest, HintShowsAfterItsPauseAndHidesAfterTheHidePause)
{
    TApplicationHints hints(350, 1500);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 350);

    QWidget w;
    w.setToolTip(QStringLiteral("Setup the device"));
    w.resize(100, 40);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), w.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&w, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Setup the device"));
    // At 1000 ms the 1500 ms hide pause has not run out, so the tip must still be up.
    QTest::qWait(1000);
    EXPECT_TRUE(QToolTip::isVisible());
    // Qt's own time for a short text would be over ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 1500));
    QToolTip::hideText();
}

TEST(ApplicationHintsTest, WidgetsWithoutHintTextAreLeftAlone)
{
    TApplicationHints hints(350, 6000);
    QWidget w;
    w.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&w, &help);
    EXPECT_FALSE(QToolTip::isVisible());
}
