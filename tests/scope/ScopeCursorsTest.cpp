// The scope's cursors and statistics on the real window: what the table shows for the
// traces on the screen must be what the exported points give, at the cursors and over
// the visible range, while streaming and paused, after zoom and pan; and the cursors
// are saved with the scope's other settings.

#include "core/IniFile.h"
#include "scope/ScopeCursorPanel.h"
#include "scope/ScopeFormRig.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

class ScopeCursorsTest : public ScopeFormRig {
protected:
    // Samples whose counts wander irregularly, and a wheel angle with a fraction.
    void Feed(int samples)
    {
        for (int i = 0; i < samples; ++i) {
            scope->IncNrOfChartPoints();
            const int x = scope->FXPos();
            for (int n = 0; n < 6; ++n)
                scope->AddXY(n, x, 500 + n * 100 + (x * 37 + n * 11) % 101 - (x % 7) * 3);
            scope->AddXY(6, x, 0);
            scope->AddXY(7, x, 0);
            for (int n = 8; n < 11; ++n)
                scope->AddXY(n, double(x), std::fmod(x * 0.37 + n, 360.0));
            scope->IncXPos();
        }
    }
    TScopeCursorPanel &Panel() const { return *scope->CursorPanel; }
    QPoint PixelOf(double X) const
    {
        QCustomPlot *chart = scope->ScopeGraph;
        return {int(std::lround(chart->xAxis->coordToPixel(X))), chart->axisRect()->center().y()};
    }
    QString Cell(int Row, int Column) const { return Panel().ReadoutTable->item(Row, Column)->text(); }

    // The exported points: one column of values per trace title, and the sample numbers.
    struct TExport {
        std::vector<double> Samples;
        std::map<QString, std::vector<double>> Columns;
    };
    TExport ExportCsv()
    {
        const QString file = dir.filePath(QStringLiteral("points.csv"));
        prompts.QueueFile(file);
        scope->ExportCsvButton->click();
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        TExport out;
        const QList<QByteArray> titles = lines.value(0).trimmed().split(',');
        for (int l = 1; l < lines.size(); ++l) {
            const QList<QByteArray> cells = lines[l].trimmed().split(',');
            if (cells.size() != titles.size())
                continue;
            out.Samples.push_back(cells[0].toDouble());
            for (int c = 1; c < cells.size(); ++c)
                out.Columns[QString::fromLatin1(titles[c])].push_back(cells[c].toDouble());
        }
        return out;
    }
    // Checks every row of the table against the export: the values at the cursors, and the
    // statistics of the points on the screen, computed here the plain way.
    void ExpectTableMatchesExport()
    {
        Panel().Refresh();
        const TExport csv = ExportCsv();
        const QCPRange range = Bottom();
        const auto &rows = Panel().Rows();
        ASSERT_EQ(rows.size(), csv.Columns.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            const QString title = Cell(int(r), TScopeCursorPanel::colTrace);
            SCOPED_TRACE(title.toStdString());
            ASSERT_TRUE(csv.Columns.count(title));
            const std::vector<double> &ys = csv.Columns.at(title);
            std::vector<double> seen;
            double at1 = NAN, at2 = NAN;
            for (size_t i = 0; i < ys.size(); ++i) {
                if (csv.Samples[i] >= range.lower && csv.Samples[i] <= range.upper)
                    seen.push_back(ys[i]);
                if (csv.Samples[i] == Panel().Cursors.X(0))
                    at1 = ys[i];
                if (csv.Samples[i] == Panel().Cursors.X(1))
                    at2 = ys[i];
            }
            ASSERT_FALSE(seen.empty());
            double sum = 0, lo = seen[0], hi = seen[0];
            for (double y : seen) {
                sum += y;
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
            const double mean = sum / double(seen.size());
            double squares = 0;
            for (double y : seen)
                squares += (y - mean) * (y - mean);
            const double std = std::sqrt(squares / double(seen.size()));

            const TScopeReadoutRow &row = rows[r];
            EXPECT_EQ(row.Stats.Count, int(seen.size()));
            EXPECT_NEAR(row.Stats.Min, lo, 1e-9);
            EXPECT_NEAR(row.Stats.Max, hi, 1e-9);
            EXPECT_NEAR(row.Stats.Mean, mean, 1e-9);
            EXPECT_NEAR(row.Stats.Std, std, 1e-9);
            EXPECT_NEAR(row.Stats.PeakToPeak(), hi - lo, 1e-9);
            // What the table shows: whole counts exactly, other values to two decimals.
            const bool whole = title.startsWith(QLatin1String("CS"));
            auto expectCell = [&](int Column, double Value, bool Whole) {
                const QString shown = Cell(int(r), Column);
                if (Whole)
                    EXPECT_EQ(shown, QString::number(std::llround(Value))) << Column;
                else
                    EXPECT_NEAR(shown.toDouble(), Value, 0.005 + 1e-9) << Column << " " << shown.toStdString();
            };
            expectCell(TScopeCursorPanel::colMin, lo, whole);
            expectCell(TScopeCursorPanel::colMax, hi, whole);
            expectCell(TScopeCursorPanel::colMean, mean, false);
            expectCell(TScopeCursorPanel::colStd, std, false);
            expectCell(TScopeCursorPanel::colPP, hi - lo, whole);
            ASSERT_FALSE(std::isnan(at1));
            ASSERT_FALSE(std::isnan(at2));
            EXPECT_NEAR(row.Y1, at1, 1e-9);
            EXPECT_NEAR(row.Y2, at2, 1e-9);
            expectCell(TScopeCursorPanel::colC1, at1, whole);
            expectCell(TScopeCursorPanel::colC2, at2, whole);
            expectCell(TScopeCursorPanel::colDiff, at2 - at1, whole);
        }
    }
};

} // namespace

TEST_F(ScopeCursorsTest, ReadoutAndStatisticsMatchTheExportedPoints)
{
    scope->WheelCheck->setChecked(true);
    scope->show();
    QTest::qWaitForWindowExposed(scope.get());
    for (int tick = 0; tick < 9; ++tick) {
        Feed(100);
        scope->UpdateTimerTimer(); // the window scrolls with the newest samples
    }
    EXPECT_EQ(Bottom(), QCPRange(300, 900));

    // Statistics alone at first: the cursor columns are hidden.
    EXPECT_TRUE(Panel().ReadoutTable->isColumnHidden(TScopeCursorPanel::colC1));
    EXPECT_FALSE(Panel().ReadoutTable->isColumnHidden(TScopeCursorPanel::colMean));
    Panel().CursorsCheck->click();
    ASSERT_TRUE(Panel().Cursors.On);
    EXPECT_EQ(Panel().Cursors.X(0), 500);
    EXPECT_EQ(Panel().Cursors.X(1), 700);
    EXPECT_FALSE(Panel().ReadoutTable->isColumnHidden(TScopeCursorPanel::colC1));

    // Zoom into part of the window with a dragged rectangle, as the user does.
    QCustomPlot *chart = scope->ScopeGraph;
    const QRect area = chart->axisRect()->rect();
    const QPoint from(int(chart->xAxis->coordToPixel(420)), area.top() + 5);
    const QPoint to(int(chart->xAxis->coordToPixel(780)), area.bottom() - 5);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    ASSERT_GT(Bottom().lower, 410);
    ASSERT_LT(Bottom().upper, 790);

    // Cursor 1 dragged by its line; cursor 2 placed with a click near it.
    QTest::mousePress(chart, Qt::LeftButton, {}, PixelOf(500));
    QTest::mouseMove(chart, PixelOf(450));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, PixelOf(450));
    EXPECT_NEAR(Panel().Cursors.X(0), 450, 1);
    const QCPRange zoomed = Bottom();
    EXPECT_EQ(Bottom(), zoomed) << "dragging a cursor does not zoom";
    QTest::mouseClick(chart, Qt::LeftButton, {}, PixelOf(731));
    EXPECT_NEAR(Panel().Cursors.X(1), 731, 1);
    EXPECT_NEAR(Panel().Cursors.X(0), 450, 1);
    EXPECT_EQ(Bottom(), zoomed);
    EXPECT_EQ(Panel().CursorLabel->text(),
              QStringLiteral("C1: X %1    C2: X %2    C2 - C1: %3 samples")
                  .arg(Panel().Cursors.X(0))
                  .arg(Panel().Cursors.X(1))
                  .arg(Panel().Cursors.X(1) - Panel().Cursors.X(0)));
    ExpectTableMatchesExport();

    // Paused: nothing scrolls, but a pan still moves what the statistics cover.
    streaming = false;
    const double x1 = Panel().Cursors.X(0);
    QTest::mousePress(chart, Qt::RightButton, {}, PixelOf(600));
    QTest::mouseMove(chart, PixelOf(640));
    QTest::mouseRelease(chart, Qt::RightButton, {}, PixelOf(640));
    EXPECT_LT(Bottom().lower, zoomed.lower);
    EXPECT_EQ(Panel().Cursors.X(0), x1) << "the cursors stay on their samples";
    ExpectTableMatchesExport();

    // Streaming again: the chart scrolls on and the cursors keep their place on it.
    streaming = true;
    Feed(200);
    const double before = Panel().Cursors.X(0);
    scope->UpdateTimerTimer();
    EXPECT_EQ(Panel().Cursors.X(0), before + 200);
    ExpectTableMatchesExport();
}

TEST_F(ScopeCursorsTest, CursorsWithoutPointsAndTracesOffTheChart)
{
    scope->show();
    Feed(100); // the window shows 0 .. 600; samples 0 .. 99
    Panel().CursorsCheck->click();
    Panel().Refresh();
    ASSERT_EQ(Panel().Rows().size(), 2u); // CS0 and CS1 only
    // Cursor 2 at 400 has no sample under it: no value and no difference.
    EXPECT_EQ(Cell(0, TScopeCursorPanel::colC1), "-");
    EXPECT_EQ(Cell(0, TScopeCursorPanel::colC2), "-");
    EXPECT_EQ(Cell(0, TScopeCursorPanel::colDiff), "-");
    EXPECT_EQ(Panel().Rows()[0].Stats.Count, 100);

    // A trace switched off leaves the table; both boxes off hide it.
    scope->CurChecks[1]->setChecked(false);
    Panel().Refresh();
    EXPECT_EQ(Panel().Rows().size(), 1u);
    Panel().CursorsCheck->click();
    Panel().StatisticsCheck->click();
    EXPECT_FALSE(Panel().ReadoutTable->isVisible());
}

TEST_F(ScopeCursorsTest, CursorsAreSavedWithTheScopeSettings)
{
    scope->show();
    scope->activateWindow();
    QCoreApplication::processEvents();
    Panel().CursorsCheck->click();
    Panel().StatisticsCheck->click();
    Panel().Cursors.Move(0, 120);
    Panel().Cursors.Move(1, 333);
    scope->FFormActivated = true;
    scope.reset();

    IniFile ini(dir.filePath(QStringLiteral("TolvexKVR731.ini")));
    EXPECT_EQ(ini.ReadString("ScopeForm", "Cursors", ""), "-1");
    EXPECT_EQ(ini.ReadString("ScopeForm", "Statistics", ""), "0");
    EXPECT_EQ(ini.ReadString("ScopeForm", "Cursor1", ""), "120");
    EXPECT_EQ(ini.ReadString("ScopeForm", "Cursor2", ""), "333");

    scope = Make();
    scope->show();
    scope->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Panel().Cursors.On);
    EXPECT_TRUE(Panel().CursorsCheck->isChecked());
    EXPECT_FALSE(Panel().StatisticsCheck->isChecked());
    EXPECT_EQ(Panel().Cursors.X(0), 120);
    EXPECT_EQ(Panel().Cursors.X(1), 333);

    // Saved where the window no longer shows (an older, longer run): back in view.
    scope->FFormActivated = false;
    scope.reset();
    ini.WriteString("ScopeForm", "Cursor2", "5000");
    scope = Make();
    scope->show();
    scope->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(Panel().Cursors.X(0), 200);
    EXPECT_EQ(Panel().Cursors.X(1), 400);
}
