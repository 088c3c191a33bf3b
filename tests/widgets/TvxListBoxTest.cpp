/*
 * Google Test cases that drive a TTvxListBox through its Tvx methods and check row count, text and
 * type per row, scrolling, selection bounds, row colours and painted pixels. The fixture sizes the
 * box and fixes the row height at 13 pixels, so the pixel tests count rows in steps of 13. Tests
 * that read geometry or pixels first show the widget and wait briefly so layout and painting have
 * run. Each test gets a fresh fixture, so settings such as the prefix, auto-clear limit or mouse
 * highlight never carry over between tests.
 */
#include "widgets/TvxListBox.h"

#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A list box laid out as the main window places it.
class ListBoxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        List.resize(245, 111);
        // The 13-pixel row height is what offsets such as 13 + 2 and 3 * 13 + 5 in the painting
        // tests assume.
        List.SetRowHeight(13);
    }
    QImage Grab()
    {
        List.show();
        // The short wait lets pending layout and paint events run before the viewport is grabbed.
        QTest::qWait(1);
        return List.viewport()->grab().toImage();
    }
    TTvxListBox List;
};

TEST_F(ListBoxFixture, TrimsOldestBeforeAppendingAndKeepsTypesParallel)
{
    List.SetAutoClear(20);
    for (int i = 0; i <= 20; ++i)
        List.TvxAddItem(QStringLiteral("line %1").arg(i), i % 2 ? aError : aInfo);
    ASSERT_EQ(List.Count(), 21);

    EXPECT_EQ(List.TvxAddItem(QStringLiteral("line 21"), aError), 20);
    EXPECT_EQ(List.Count(), 21);
    EXPECT_EQ(List.ItemText(0), QStringLiteral("line 1"));
    EXPECT_EQ(List.ItemText(20), QStringLiteral("line 21"));
    // The number after the five-character "line " prefix gives each row's expected type by parity,
    // which only matches if texts and types were shifted together by the trim.
    for (int i = 0; i < List.Count(); ++i) {
        const int number = List.ItemText(i).mid(5).toInt();
        EXPECT_EQ(List.ItemType(i), number % 2 ? aError : aInfo) << "row " << i;
    }
}

TEST_F(ListBoxFixture, ZeroOrNegativeAutoClearNeverTrims)
{
    // Both a zero and a negative limit must leave all 50 rows; TvxClear empties the list between
    // passes.
    for (int autoClear : {0, -1}) {
        List.TvxClear();
        List.SetAutoClear(autoClear);
        for (int i = 0; i < 50; ++i)
            List.TvxAddItem(QStringLiteral("x"), aInfo);
        EXPECT_EQ(List.Count(), 50) << "AutoClear " << autoClear;
    }
}

TEST_F(ListBoxFixture, NewestLineStaysInView)
{
    for (int i = 0; i < 40; ++i)
        List.TvxAddItem(QStringLiteral("line %1").arg(i), aInfo);
    List.show();
    QTest::qWait(1);
    // Forty rows of 13 pixels overflow the 111-pixel box, so keeping row 39 fully inside the
    // viewport requires TopIndex to move above zero.
    const QRect last = List.visualItemRect(List.item(39));
    EXPECT_TRUE(List.viewport()->rect().contains(last)) << last.top() << " " << last.bottom();
    EXPECT_GT(List.TopIndex(), 0);

    // With auto-scroll off, an added row must leave the view scrolled to the top.
    List.SetAutoScroll(false);
    List.scrollToTop();
    List.TvxAddItem(QStringLiteral("quiet"), aInfo);
    EXPECT_EQ(List.TopIndex(), 0);
}

TEST_F(ListBoxFixture, PrefixGoesBeforeEveryAddedLineOnly)
{
    List.TvxAddItem(QStringLiteral("before"), aInfo);
    List.SetItemsPrefix(QStringLiteral(" "));
    List.TvxAddItem(QStringLiteral("one"), aInfo);
    int errorEvents = 0;
    List.OnErrorItem = [&](QObject *sender) {
        EXPECT_EQ(sender, &List);
        ++errorEvents;
    };
    // The limit of 2 is below the final count of 4, so the count check proves the bulk add does
    // not trim.
    List.SetAutoClear(2); // TvxAddStrings does not trim
    EXPECT_TRUE(List.TvxAddStrings({QStringLiteral("a"), QStringLiteral("b")}, aError));

    // The two-line bulk add raises the error event once, not once per line.
    EXPECT_EQ(errorEvents, 1);
    EXPECT_EQ(List.Count(), 4);
    // The prefix applies only to lines added after it is set, so "before" keeps its plain text.
    EXPECT_EQ(List.ItemText(0), QStringLiteral("before"));
    EXPECT_EQ(List.ItemText(1), QStringLiteral(" one"));
    EXPECT_EQ(List.ItemText(2), QStringLiteral(" a"));
    EXPECT_EQ(List.ItemText(3), QStringLiteral(" b"));
    EXPECT_EQ(List.ItemType(3), aError);
}

TEST_F(ListBoxFixture, PrefixOfOneSpaceIndentsTheDrawnText)
{
    List.SetItemsPrefix(QStringLiteral(" "));
    List.TvxAddItem(QStringLiteral("MMMM"), aInfo);
    const QImage image = Grab();
    const int spaceWidth = QFontMetrics(List.font()).horizontalAdvance(QLatin1Char(' '));
    const QColor background = List.InfoBackgroundColor();
    // Scans the first 40 columns of the first row for the first pixel that differs from the info
    // background; the text must start at least one space width in, with one pixel of slack.
    int firstInk = -1;
    for (int x = 0; x < 40 && firstInk < 0; ++x)
        for (int y = 0; y < List.RowHeight(); ++y)
            if (image.pixelColor(x, y) != background) {
                firstInk = x;
                break;
            }
    EXPECT_GE(firstInk, spaceWidth - 1);
}

TEST_F(ListBoxFixture, SetItemIndexChecksBounds)
{
    for (int i = 0; i < 3; ++i)
        List.TvxAddItem(QStringLiteral("row"), aInfo);
    // Row 1 is selected first so the failing cases can show that nothing changed.
    ASSERT_TRUE(List.TvxSetItemIndex(1));

    struct Case {
        int Index;
        bool Result;
        int Selected; // currentRow afterwards
        int Focused;
    };
    // Valid indices run from -1 to Count - 1; -1 clears both selection and focus, and any other
    // index returns false and leaves both unchanged.
    const Case cases[] = {
        {3, false, 1, 1},  // Count: out of range, nothing changes
        {-2, false, 1, 1}, // below -1
        {2, true, 2, 2},
        {-1, true, -1, -1}, // selects none
        {0, true, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(List.TvxSetItemIndex(c.Index), c.Result) << c.Index;
        // The selected row is read from selectedItems, or -1 when none is selected.
        EXPECT_EQ(List.selectedItems().isEmpty() ? -1 : List.row(List.selectedItems().first()), c.Selected)
            << c.Index;
        EXPECT_EQ(List.Focused(), c.Focused) << c.Index;
    }
}

TEST_F(ListBoxFixture, RowColoursFollowTypeSelectionAndMouseOver)
{
    List.SetMouseOverColor(TvxColor(0xE9E9E9));
    List.TvxAddItem(QStringLiteral("info"), aInfo);
    List.TvxAddItem(QStringLiteral("error"), aError);
    List.TvxAddItem(QStringLiteral("focused"), aInfo);
    List.TvxSetItemIndex(2); // FFocused = 2
    // Clearing the selection leaves row 2 focused but unselected, which the last case uses to show
    // the focused row gets no colour of its own.
    List.clearSelection();

    const QColor paleGreen(0xF0, 0xFF, 0xF0), paleRed(0xFF, 0xF0, 0xF0);
    const QColor green(0, 0x80, 0), red(0xFF, 0, 0), selected(0xC0, 0xE0, 0xFF), grey(0xE9, 0xE9, 0xE9);
    struct Case {
        bool Highlight;
        int MouseOver;
        int Row;
        bool Selected;
        bool HasFocus;
        QColor Text, Background;
    };
    // Text colour follows the row's type in every case; the background is the pale type colour,
    // the selection colour when selected, and the grey mouse-over colour only when highlighting is
    // on and the pointer is over that same row; HasFocus changes neither colour.
    const Case cases[] = {
        {true, -1, 0, false, false, green, paleGreen},
        {true, -1, 1, false, false, red, paleRed},
        {true, -1, 1, true, false, red, selected},
        {false, 1, 1, true, false, red, selected}, // highlight off: selection colour stays
        {false, 0, 0, false, false, green, paleGreen},
        {true, 1, 1, true, false, red, grey},      // mouse-over wins over selection
        {true, 0, 0, false, true, green, paleGreen}, // row drawing the focus rectangle
        {true, 2, 2, false, false, green, paleGreen}, // the focused row never
    };
    for (const Case &c : cases) {
        List.SetMouseHighlight(c.Highlight);
        // Move the pointer over the wanted row (or below the last one).
        const QPoint at = c.MouseOver < 0 ? QPoint(5, 100) : List.visualItemRect(List.item(c.MouseOver)).center();
        List.show();
        QTest::mouseMove(List.viewport(), at);
        // The mouse-over index is checked only when highlighting is on.
        if (c.Highlight) {
            ASSERT_EQ(List.MouseOverIndex(), c.MouseOver);
        }
        const auto colors = List.RowColors(c.Row, c.Selected, c.HasFocus);
        EXPECT_EQ(colors.Text, c.Text) << "row " << c.Row << " over " << c.MouseOver;
        EXPECT_EQ(colors.Background, c.Background) << "row " << c.Row << " over " << c.MouseOver;
    }
}

TEST_F(ListBoxFixture, PaintsRowsInTheirTypeColoursOnWhite)
{
    List.SetMouseHighlight(false);
    List.TvxAddItem(QStringLiteral("ok"), aInfo);
    List.TvxAddItem(QStringLiteral("bad"), aError);
    const QImage image = Grab();
    // Pixels three columns in from the right edge are sampled, away from the left-aligned text.
    const int right = image.width() - 3;
    EXPECT_EQ(image.pixelColor(right, 2), QColor(0xF0, 0xFF, 0xF0));
    EXPECT_EQ(image.pixelColor(right, 13 + 2), QColor(0xFF, 0xF0, 0xF0));
    // 3 * 13 + 5 is pixel 44, well below the second row, which ends at pixel 25.
    EXPECT_EQ(image.pixelColor(right, 3 * 13 + 5), QColor(Qt::white)); // below the last row

    bool greenInk = false, redInk = false;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 13; ++y) {
            const QColor top = image.pixelColor(x, y), bottom = image.pixelColor(x, 13 + y);
            // The thresholds accept anti-aliased glyph pixels that are mostly green in the info
            // row or mostly red in the error row.
            greenInk |= top.green() > 0x40 && top.red() < 0x60 && top.blue() < 0x60;
            redInk |= bottom.red() > 0xC0 && bottom.green() < 0x60 && bottom.blue() < 0x60;
        }
    EXPECT_TRUE(greenInk);
    EXPECT_TRUE(redInk);
}

TEST_F(ListBoxFixture, MouseLeavingClearsTheHighlightedRow)
{
    List.TvxAddItem(QStringLiteral("row"), aInfo);
    List.show();
    QTest::mouseMove(List.viewport(), List.visualItemRect(List.item(0)).center());
    ASSERT_EQ(List.MouseOverIndex(), 0);
    // A synthetic Leave event is sent straight to the viewport, where the mouse tracking reads it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(List.viewport(), &leave);
    EXPECT_EQ(List.MouseOverIndex(), -1);
}

TEST_F(ListBoxFixture, HorizontalExtentFitsTheWidestLine)
{
    // An empty list already has an extent of 5, the margin added to the widest line's advance.
    EXPECT_EQ(List.HorizontalExtent(), 5);
    const QString wide(80, QLatin1Char('W'));
    List.TvxAddItem(QStringLiteral("short"), aInfo);
    List.TvxAddItem(wide, aError);
    const int width = QFontMetrics(List.font()).horizontalAdvance(wide);
    EXPECT_EQ(List.HorizontalExtent(), width + 5);
    List.show();
    QTest::qWait(1);
    EXPECT_GT(List.horizontalScrollBar()->maximum(), 0);
    // Scroll maximum plus viewport width equals the extent, so the whole widest line can be
    // scrolled into view.
    EXPECT_EQ(List.horizontalScrollBar()->maximum() + List.viewport()->width(), width + 5);

    List.TvxDelete(1);
    // Removing the wide row shrinks the extent back to fit "short".
    EXPECT_LT(List.HorizontalExtent(), width);
    List.TvxClear();
    EXPECT_EQ(List.HorizontalExtent(), 5);
    EXPECT_EQ(List.Count(), 0);
    QTest::qWait(1);
    EXPECT_EQ(List.horizontalScrollBar()->maximum(), 0);
}

TEST_F(ListBoxFixture, DeleteOutOfRangeChangesNothing)
{
    List.TvxAddItem(QStringLiteral("a"), aInfo);
    List.TvxAddItem(QStringLiteral("b"), aError);
    // Index 2 equals Count and -1 is negative; both are ignored.
    List.TvxDelete(2);
    List.TvxDelete(-1);
    EXPECT_EQ(List.Count(), 2);
    List.TvxDelete(0);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.ItemText(0), QStringLiteral("b"));
    EXPECT_EQ(List.ItemType(0), aError);
}

TEST_F(ListBoxFixture, EventsFollowTheItemType)
{
    QStringList seen;
    // Each handler records Count at call time, which shows whether the row was already added.
    List.OnInfoItem = [&](QObject *) { seen << QStringLiteral("info:%1").arg(List.Count()); };
    List.OnErrorItem = [&](QObject *) { seen << QStringLiteral("error:%1").arg(List.Count()); };
    List.TvxAddItem(QStringLiteral("a"), aInfo);
    List.TvxAddItem(QStringLiteral("b"), aError);
    // Raised after the line is in the list.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("info:1"), QStringLiteral("error:2")}));
}

} // namespace
