// The scope window on its own, fed through the interface the live display uses: defaults,
// automatic rescale, the axis fields and their messages, shown and hidden traces, colour
// slots, restart, and the saved section with the placement.

#include "core/IniFile.h"
#include "scope/ScopeFormRig.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ScopeFormTest : public ScopeFormRig {
protected:
    // One displayed sample as the live display feeds it: counts, LTAs, wheel.
    void Feed(int count, int lta = 0)
    {
        scope->IncNrOfChartPoints();
        const int x = scope->FXPos();
        for (int n = 0; n < 6; ++n)
            scope->AddXY(n, x, count);
        scope->AddXY(6, x, lta);
        scope->AddXY(7, x, lta);
        for (int n = 8; n < 11; ++n)
            scope->AddXY(n, double(x), 0.0);
        scope->IncXPos();
    }
    QCPRange Left() const { return scope->ScopeGraph->yAxis->range(); }
};

} // namespace

TEST_F(ScopeFormTest, FirstStartShowsTheDesignChoices)
{
    scope->show();
    scope->activateWindow();
    QCoreApplication::processEvents(); // the first activation reads the (absent) section
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(scope->CurChecks[size_t(n)]->isChecked(), n < 2) << n;
    EXPECT_FALSE(scope->LTAChecks[0]->isChecked());
    EXPECT_FALSE(scope->LTAChecks[1]->isChecked());
    EXPECT_FALSE(scope->WheelCheck->isChecked());
    EXPECT_TRUE(scope->AutoScaleCheck->isChecked());
    EXPECT_EQ(Bottom(), QCPRange(0, 600));
    EXPECT_EQ(Left(), QCPRange(0, 1500));
    EXPECT_EQ(scope->windowTitle(), "Scope");
    EXPECT_FALSE(scope->Wheel2Check->isVisibleTo(scope.get()));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ScopeFormTest, AutoScaleBringsA400To900TraceTo300To1000Within21Ticks)
{
    // The first tick rescales at once; bring the count back to the start of a round.
    scope->UpdateTimerTimer();
    EXPECT_EQ(scope->State.AutoScaleCount, 0);
    for (int x = 0; x < 700; ++x)
        Feed(400 + (x * 7) % 501);
    int ticks = 0;
    while (Left() != QCPRange(300, 1000) && ticks < 21) {
        scope->UpdateTimerTimer();
        ++ticks;
    }
    EXPECT_EQ(Left(), QCPRange(300, 1000));
    EXPECT_EQ(ticks, 21);
    EXPECT_EQ(scope->YMaxEdit->text(), "1000");
    EXPECT_EQ(scope->YMinEdit->text(), "300");
    EXPECT_EQ(scope->State.FPrevXPos, 700);
}

TEST_F(ScopeFormTest, RedrawWaitsForStreamingAndRescaleKeepsRangeWithoutPoints)
{
    streaming = false;
    scope->UpdateTimerTimer();
    EXPECT_EQ(scope->State.AutoScaleCount, 20); // nothing happened
    streaming = true;
    scope->UpdateTimerTimer(); // rescales, but no ticked trace has a point yet
    EXPECT_EQ(Left(), QCPRange(0, 1500));
    // The window scrolls by the samples since the last redraw once X passes its right edge.
    for (int x = 0; x < 590; ++x)
        Feed(100);
    scope->UpdateTimerTimer();
    EXPECT_EQ(Bottom(), QCPRange(0, 600));
    for (int x = 0; x < 30; ++x)
        Feed(100);
    scope->UpdateTimerTimer();
    EXPECT_EQ(Bottom(), QCPRange(30, 630));
    // The window is closed: the axis follows, the chart is not refilled.
    EXPECT_EQ(scope->ScopeGraph->Series[0]->dataCount(), 0);
    scope->show();
    scope->UpdateTimerTimer();
    EXPECT_EQ(scope->ScopeGraph->Series[0]->dataCount(), 620);
    // Baseline view: 0 .. 1500 on a rescale, whatever the points.
    Feed(5000);
    deltaOnly = true;
    scope->Rescale();
    EXPECT_EQ(Left(), QCPRange(0, 1500));
}

TEST_F(ScopeFormTest, AxisFieldsRefuseBadValuesWithTheirMessages)
{
    struct Case {
        QLineEdit *Field;
        QPushButton *Button;
        const char *Text;
        const char *Message; // empty: accepted
        const char *FieldAfter;
        QCPRange RangeAfter;
    };
    const Case cases[] = {
        {scope->YMaxEdit, scope->SetYMaxButton, "12.5", "Invalid value entered! (no decimal values allowed)", "1500",
         {0, 1500}},
        {scope->YMaxEdit, scope->SetYMaxButton, "abc", "Invalid value entered! (no decimal values allowed)", "1500",
         {0, 1500}},
        {scope->YMaxEdit, scope->SetYMaxButton, "0", "Maximum value must be larger than the minimum value!", "1500",
         {0, 1500}},
        {scope->YMaxEdit, scope->SetYMaxButton, "2000", "", "2000", {0, 2000}},
        {scope->YMinEdit, scope->SetYMinButton, "2000", "Minimum value must be smaller than the maximum value!", "0",
         {0, 2000}},
        {scope->YMinEdit, scope->SetYMinButton, "7.5", "Invalid value entered! (no decimal values allowed)", "0",
         {0, 2000}},
        {scope->YMinEdit, scope->SetYMinButton, "-50", "", "-50", {-50, 2000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Button->text().toStdString()) + " " + c.Text);
        prompts.Clear();
        c.Field->setText(QString::fromLatin1(c.Text));
        c.Button->click();
        if (*c.Message)
            EXPECT_EQ(prompts.Messages(), QStringList{QString::fromLatin1(c.Message)});
        else
            EXPECT_TRUE(prompts.Messages().isEmpty());
        EXPECT_EQ(c.Field->text(), c.FieldAfter);
        EXPECT_EQ(Left(), c.RangeAfter);
    }
    // Enter released in a field does what its button does.
    prompts.Clear();
    scope->YMaxEdit->setText("1.5");
    QTest::keyRelease(scope->YMaxEdit, Qt::Key_Return);
    EXPECT_EQ(prompts.Messages().size(), 1);
}

TEST_F(ScopeFormTest, XRangeOutsideItsFieldRangeDoesNothing)
{
    for (int value : {50, 2000, 99, 1501}) {
        scope->XRangeSpin->setValue(value);
        scope->SetXRangeButton->click();
        EXPECT_EQ(scope->State.FXRange, 600) << value;
        EXPECT_EQ(Bottom(), QCPRange(0, 600)) << value;
    }
    scope->XRangeSpin->setValue(1000);
    scope->SetXRangeButton->click();
    EXPECT_EQ(scope->State.FXRange, 1000);
    EXPECT_EQ(Bottom(), QCPRange(0, 1000));
    // Y increment: 1 .. 1000.
    scope->YIncSpin->setValue(1001);
    scope->SetYIncButton->click();
    EXPECT_EQ(scope->ScopeGraph->YIncrement(), 10);
    scope->YIncSpin->setValue(250);
    scope->SetYIncButton->click();
    EXPECT_EQ(scope->ScopeGraph->YIncrement(), 250);
}

TEST_F(ScopeFormTest, TraceOfAnUntickedMainChannelStaysHiddenButCountsInTheRescale)
{
    scope->show();
    mainTicked[1] = false;
    for (int x = 0; x < 100; ++x) {
        scope->IncNrOfChartPoints();
        scope->AddXY(0, x, 800);
        scope->AddXY(1, x, 2000);
        scope->IncXPos();
    }
    scope->UpdateTimerTimer();
    EXPECT_TRUE(scope->ScopeGraph->Series[0]->visible());
    EXPECT_FALSE(scope->ScopeGraph->Series[1]->visible());
    EXPECT_EQ(scope->ScopeGraph->Series[0]->dataCount(), 100);
    EXPECT_EQ(Left(), QCPRange(700, 2100));
    // Unticking the scope's own box takes it out of the rescale.
    scope->CurChecks[1]->setChecked(false);
    scope->Rescale();
    EXPECT_EQ(Left(), QCPRange(700, 900));
}

TEST_F(ScopeFormTest, ActiveChannelsFollowTheBoxesAndTheBaselineView)
{
    EXPECT_TRUE(scope->FActiveChannels());
    mainTicked = {false, false, true, true, true, true};
    scope->CheckActiveChannels();
    EXPECT_FALSE(scope->FActiveChannels()); // CH0/CH1 ticked here, but not on the main window
    scope->LTAChecks[0]->setChecked(true);
    EXPECT_FALSE(scope->FActiveChannels());
    scope->WheelCheck->setChecked(true); // the wheel needs no channel
    EXPECT_TRUE(scope->FActiveChannels());
    deltaOnly = true;
    scope->BaselineView(true);
    EXPECT_FALSE(scope->FActiveChannels());
    EXPECT_EQ(Left(), QCPRange(-200, 1000));
    EXPECT_EQ(scope->YMinEdit->text(), "-200");
    EXPECT_FALSE(scope->RescaleButton->isEnabled());
    deltaOnly = false;
    scope->BaselineView(false);
    EXPECT_TRUE(scope->RescaleButton->isEnabled());
    EXPECT_TRUE(scope->FActiveChannels());
}

TEST_F(ScopeFormTest, AllBoxesTickClearAndRestoreTheSavedBoxes)
{
    {
        IniFile ini(scope->IniFilePath);
        ini.WriteString("ScopeForm", "CS3", "-1");
        ini.WriteString("ScopeForm", "CS0", "0");
    }
    scope->CountsAllCheck->setCheckState(Qt::Checked);
    scope->CountsAllCheck->clicked();
    for (QCheckBox *c : scope->CurChecks)
        EXPECT_TRUE(c->isChecked());
    scope->CountsAllCheck->setCheckState(Qt::PartiallyChecked);
    scope->CountsAllCheck->clicked();
    const bool expected[6] = {false, true, false, true, false, false};
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(scope->CurChecks[size_t(n)]->isChecked(), expected[n]) << n;
    // A value that is no boolean: the message, and what was read before it stays.
    {
        IniFile ini(scope->IniFilePath);
        ini.WriteString("ScopeForm", "LT1", "maybe");
    }
    scope->LTAAllCheck->setCheckState(Qt::PartiallyChecked);
    scope->LTAAllCheck->clicked();
    EXPECT_EQ(messages, QStringList{"Error loading saved settings!"});
}

TEST_F(ScopeFormTest, CH0SwatchesShareTheirColourSlot)
{
    scope->ChooseColour = [](const QColor &) { return QColor(Qt::red); };
    QTest::mouseRelease(scope->findChild<QWidget *>("CH0LTAShape"), Qt::LeftButton);
    EXPECT_EQ(scope->FScopeColors[0], 0x0000FFu);
    EXPECT_EQ(scope->ScopeGraph->Series[0]->pen().color(), QColor(Qt::red));
    EXPECT_EQ(scope->ScopeGraph->Series[6]->pen().color(), QColor(Qt::red));
    EXPECT_EQ(scope->ScopeGraph->Series[6]->pen().width(), 1);
    EXPECT_EQ(scope->ScopeGraph->Series[0]->pen().width(), 2);
    // Cancelled: nothing changes.
    scope->ChooseColour = [](const QColor &) { return QColor(); };
    QTest::mouseRelease(scope->findChild<QWidget *>("CH1CurShape"), Qt::LeftButton);
    EXPECT_EQ(scope->FScopeColors[1], 255u);
}

TEST_F(ScopeFormTest, RestartEmptiesTheTracesAndStartsAtZero)
{
    scope->show();
    for (int x = 0; x < 3000; ++x)
        Feed(100);
    scope->UpdateTimerTimer();
    ASSERT_EQ(scope->ScopeGraph->Series[0]->dataCount(), 2500);
    scope->StartUpdateTimer();
    scope->XRangeSpin->setValue(800);
    scope->RestartScopeButton->click();
    EXPECT_FALSE(scope->UpdateTimer.isActive());
    EXPECT_EQ(scope->FXPos(), 0);
    EXPECT_EQ(scope->Buffers.FNrOfChartPoints, 0);
    EXPECT_FALSE(scope->Buffers.FMaxPoints);
    EXPECT_EQ(scope->ScopeGraph->Series[0]->dataCount(), 0);
    EXPECT_EQ(Bottom(), QCPRange(0, 800));
    EXPECT_TRUE(scope->FActiveChannels());
    EXPECT_FALSE(scope->State.FNoUpdate);
}

TEST_F(ScopeFormTest, SettingsAndPlacementRoundTrip)
{
    scope->show();
    scope->activateWindow();
    QCoreApplication::processEvents();
    scope->FScopeColors[7] = 0x123456;
    scope->CurChecks[4]->setChecked(true);
    scope->LTAChecks[1]->setChecked(true);
    scope->Wheel2Check->setChecked(true);
    scope->AutoScaleCheck->setChecked(false);
    scope->YMinEdit->setText("-20");
    scope->YIncSpin->setValue(50);
    scope->SetYIncButton->click();
    scope->XRangeSpin->setValue(900);
    scope->SetXRangeButton->click();
    scope->FFormActivated = true;
    const QRect placed(40, 50, 900, 560);
    scope->setGeometry(placed);
    const QRect saved(scope->pos(), scope->size());
    scope.reset(); // destruction writes the section

    IniFile ini(dir.filePath(QStringLiteral("TolvexKVR731.ini")));
    EXPECT_EQ(ini.ReadString("ScopeForm", "CS4", ""), "-1");
    EXPECT_EQ(ini.ReadString("ScopeForm", "CS2", ""), "0");
    EXPECT_EQ(ini.ReadString("ScopeForm", "AutoScale", ""), "0");
    EXPECT_EQ(ini.ReadString("ScopeForm", "Wheel2Col", ""), QString::number(0x123456));
    EXPECT_EQ(ini.ReadString("ScopeForm", "State", ""), "Nor");

    scope = Make();
    scope->show();
    scope->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(scope->CurChecks[4]->isChecked());
    EXPECT_TRUE(scope->LTAChecks[1]->isChecked());
    EXPECT_TRUE(scope->Wheel2Check->isChecked());
    EXPECT_FALSE(scope->AutoScaleCheck->isChecked());
    EXPECT_EQ(scope->YMinEdit->text(), "-20");
    EXPECT_EQ(scope->ScopeGraph->YIncrement(), 50);
    EXPECT_EQ(scope->State.FXRange, 900);
    EXPECT_EQ(scope->FScopeColors[7], 0x123456u);
    EXPECT_EQ(QRect(scope->pos(), scope->size()), saved);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ScopeFormTest, ZoomPanAndCoordinatesWithTheMouse)
{
    scope->show();
    TScopeChart *chart = scope->ScopeGraph;
    chart->replot();
    const QRect area = chart->axisRect()->rect();
    const QPoint a = area.topLeft() + QPoint(area.width() / 4, area.height() / 4);
    const QPoint b = area.topLeft() + QPoint(area.width() / 2, area.height() / 2);

    // The pointer's chart values, rounded.
    QTest::mouseMove(chart, b);
    ASSERT_TRUE(scope->CoorLabel->isVisibleTo(scope.get()));
    const QPointF v = chart->ValuesAt(b);
    EXPECT_EQ(scope->CoorLabel->text(),
              QStringLiteral("X: %1   Y: %2").arg(std::lround(v.x())).arg(std::lround(v.y())));

    // A rectangle dragged to the right and down zooms to it.
    QTest::mousePress(chart, Qt::LeftButton, {}, a);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, b);
    EXPECT_TRUE(chart->FZoomed);
    EXPECT_NEAR(Bottom().lower, chart->xAxis->pixelToCoord(a.x()), 300);
    EXPECT_LT(Bottom().size(), 600);
    EXPECT_LT(Left().size(), 1500);

    // The right button pans and hides the coordinates.
    const QCPRange zoomed = Bottom();
    QTest::mousePress(chart, Qt::RightButton, {}, b);
    EXPECT_FALSE(scope->CoorLabel->isVisibleTo(scope.get()));
    QTest::mouseMove(chart, b + QPoint(40, 0));
    QTest::mouseRelease(chart, Qt::RightButton, {}, b + QPoint(40, 0));
    EXPECT_LT(Bottom().lower, zoomed.lower);
    EXPECT_NEAR(Bottom().size(), zoomed.size(), 1e-6);

    // Dragged the other way: the zoom is undone and the axes go back to the window.
    QTest::mousePress(chart, Qt::LeftButton, {}, b);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, a);
    EXPECT_EQ(Bottom(), QCPRange(0, 600));
    EXPECT_EQ(Left(), QCPRange(0, 1500));
}

TEST_F(ScopeFormTest, ImageAndCsvExportsGoThroughTheSaveDialog)
{
    scope->show();
    for (int x = 0; x < 3; ++x)
        Feed(1000 + x, 900);
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    const QString csv = dir.filePath(QStringLiteral("points.csv"));
    prompts.QueueFile(png);
    scope->SaveImageButton->click();
    EXPECT_FALSE(QImage(png).isNull());
    prompts.QueueFile(csv);
    scope->ExportCsvButton->click();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // CH0 and CH1 are the shown traces.
    EXPECT_EQ(f.readAll(), QByteArray("Sample,CS0,CS1\r\n0,1000,1000\r\n1,1001,1001\r\n2,1002,1002\r\n"));
    EXPECT_EQ(prompts.Records()[1].Dialog.Filter, "CSV Files (*.csv)|*.csv");
    EXPECT_EQ(messages, (QStringList{"Scope image saved to " + png, "Scope data exported to " + csv}));

    // Cancelled: nothing; a folder that does not exist: an error naming the file.
    messages.clear();
    scope->ExportCsvButton->click();
    EXPECT_TRUE(messages.isEmpty());
    prompts.QueueFile(dir.filePath(QStringLiteral("no/such/points.csv")));
    scope->ExportCsvButton->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Unable to export the scope data to " + dir.filePath("no/such/points.csv")));

    // A PDF replaces the old file whole; a picture that cannot be written is reported.
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    messages.clear();
    prompts.QueueFile(pdf);
    scope->SaveImageButton->click();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().startsWith("%PDF"));
    prompts.QueueFile(dir.filePath(QStringLiteral("no/such/chart.png")));
    scope->SaveImageButton->click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Scope image saved to " + pdf);
    EXPECT_TRUE(messages[1].startsWith("Unable to save the scope image to " + dir.filePath("no/such/chart.png") + ": "));
}

// "Reset Scope View" while streaming undoes the zoom and slides X back to the incoming
// samples, but the Y range the user chose stays; stopped, it resets both axes. Either
// way the Y fields show the range it leaves.
TEST_F(ScopeFormTest, ResetScopeViewKeepsTheUsersYRangeWhileStreaming)
{
    scope->show();
    for (int i = 0; i < 1000; ++i)
        Feed(500);
    scope->UpdateTimerTimer();
    TScopeChart *chart = scope->ScopeGraph;
    scope->YMaxEdit->setText("2000");
    scope->SetYMaxButton->click();
    scope->YMinEdit->setText("-300");
    scope->SetYMinButton->click();
    ASSERT_EQ(Left(), QCPRange(-300, 2000));
    chart->replot();
    const QRect area = chart->axisRect()->rect();
    QTest::mousePress(chart, Qt::LeftButton, {}, area.topLeft() + QPoint(area.width() / 4, area.height() / 4));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, area.center());
    ASSERT_TRUE(chart->FZoomed);
    ASSERT_NE(Left(), QCPRange(-300, 2000));

    streaming = true;
    scope->ResetScopeButton->click();
    EXPECT_EQ(Left(), QCPRange(-300, 2000)) << "the user's range, not 0 .. 1500";
    EXPECT_EQ(Bottom(), QCPRange(1000 - 600, 1000)) << "the window of the latest samples";
    EXPECT_EQ(scope->YMaxEdit->text(), "2000");
    EXPECT_EQ(scope->YMinEdit->text(), "-300");

    // Without a zoom to undo it still slides X back, and Y stays.
    chart->xAxis->setRange(100, 700);
    scope->ResetScopeButton->click();
    EXPECT_EQ(Bottom(), QCPRange(400, 1000));
    EXPECT_EQ(Left(), QCPRange(-300, 2000));

    streaming = false;
    scope->ResetScopeButton->click();
    EXPECT_EQ(Left(), QCPRange(0, 1500));
    EXPECT_EQ(scope->YMaxEdit->text(), "1500") << "the fields follow the reset";
    EXPECT_EQ(scope->YMinEdit->text(), "0");
}

// Every visible control of the side panel has at least its minimum size and overlaps no
// control beside it.
void ExpectPanelWhole(QWidget *panel)
{
    const auto shown = [panel](QWidget *w) {
        // The spin boxes' insides are theirs to arrange.
        return w->isVisibleTo(panel) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget());
    };
    const QList<QWidget *> controls = panel->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (!shown(w))
            continue;
        const QSize need = w->minimumSizeHint();
        EXPECT_GE(w->width(), need.width()) << w->objectName().toStdString() << " " << w->metaObject()->className();
        EXPECT_GE(w->height(), need.height()) << w->objectName().toStdString() << " " << w->metaObject()->className();
        EXPECT_TRUE(panel->rect().contains(QRect(w->mapTo(panel, QPoint(0, 0)), w->size())))
            << w->objectName().toStdString();
    }
    for (QWidget *a : controls)
        for (QWidget *b : controls)
            if (a < b && a->parentWidget() == b->parentWidget() && shown(a) && shown(b))
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " over " << b->objectName().toStdString();
}

// Made as small as it lets itself be made, the window shows the whole panel beside a
// readable chart; forced smaller still (a window manager may), the panel scrolls rather
// than letting its labels overlap and its fields vanish.
TEST_F(ScopeFormTest, AtItsMinimumSizeTheControlsKeepTheirLayout)
{
    scope->SetV11(true);
    scope->show();
    scope->resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(scope->size(), scope->minimumSize());
    if (const QString folder = qEnvironmentVariable("KVR731_SCREENSHOTS"); !folder.isEmpty())
        scope->grab().save(folder + QStringLiteral("/scope-minimum.png"));
    EXPECT_GE(scope->ScopeGraph->width(), TScopeForm::MinChartWidth);
    EXPECT_GE(scope->ScopeGraph->height(), TScopeForm::MinChartHeight);
    auto *area = scope->findChild<QScrollArea *>(QStringLiteral("SidePanelScroll"));
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << "the whole panel shows " << area->viewport()->height() << " "
        << area->widget()->minimumSizeHint().height() << " " << area->widget()->height() << " " << area->height() << " " << scope->height();
    EXPECT_TRUE(scope->rect().contains(QRect(area->mapTo(scope.get(), QPoint(0, 0)), area->size())));
    ExpectPanelWhole(area->widget());

    // The coordinates appearing under the pointer take room the panel kept for them.
    const int panelHeight = area->widget()->height();
    scope->CoorLabel->setText(QStringLiteral("X: 12345   Y: 12345"));
    scope->CoorLabel->show();
    QApplication::processEvents();
    EXPECT_EQ(area->widget()->height(), panelHeight);

    scope->setMinimumSize(0, 0);
    scope->resize(scope->width() - 100, 300);
    QApplication::processEvents();
    EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << "too small: the panel scrolls";
    ExpectPanelWhole(area->widget());
    EXPECT_TRUE(scope->AutoScaleCheck->isVisibleTo(scope.get()));
}
