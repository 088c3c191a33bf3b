/*
 * Tests two logging windows. The first is a grid with one row per AddCommand call, showing the
 * command number, address, length and up to ten data bytes. The second is the raw log of sent
 * reports, one hex line each, which can be saved to a file. In the save tests ScriptedPrompts
 * answers the file dialog with queued paths and records each dialog it was asked to show. It is
 * installed with SetPrompts in SetUp and removed in TearDown.
 */
#include "link/ui/EasyShowSendUnit.h"
#include "link/ui/SendCommandsUnit.h"
#include "widgets/IPrompts.h"
#include "widgets/ScriptedPrompts.h"

#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns an empty string for a cell with no item, so unused data columns compare equal to "".
QString Cell(const TEasyShowSendForm &form, int row, int column)
{
    const QTableWidgetItem *item = form.Grid()->item(row, column);
    return item ? item->text() : QString();
}

TEST(EasyShowSendTest, TwelveDataBytesFillTheTenDataColumns)
{
    TEasyShowSendForm form;
    TTvxByteArray data{};
    // Byte 0 holds the address; bytes 1 to 12 get 0xA1 to 0xAC, so each cell's source byte can be
    // read from its value.
    data[0] = 0x40;
    for (int i = 1; i <= 12; ++i)
        data[i] = uint8_t(0xA0 + i);
    // Columns 0 to 2 hold number, address and length, so Data1 is column 3 and Data10 is column
    // 12. Data bytes 11 and 12 have no column.
    form.AddCommand(1, 0x40, 12, data);

    EXPECT_EQ(form.ListCount, 1);
    EXPECT_EQ(form.Grid()->columnCount(), TEasyShowSendForm::ColumnCount);
    EXPECT_EQ(form.Grid()->rowCount(), 1);
    EXPECT_EQ(Cell(form, 0, 0), "1");
    EXPECT_EQ(Cell(form, 0, 1), "0x40");
    EXPECT_EQ(Cell(form, 0, 2), "12");
    EXPECT_EQ(Cell(form, 0, 3), "0xA1"); // Data1 is byte 1: byte 0 is the address
    EXPECT_EQ(Cell(form, 0, 12), "0xAA"); // Data10
    // The newest row becomes the current one.
    EXPECT_EQ(form.Grid()->currentRow(), 0);
}

TEST(EasyShowSendTest, RowsCountUpAndClearStartsAgain)
{
    TEasyShowSendForm form;
    TTvxByteArray data{};
    data[1] = 0x3F;
    form.AddCommand(1, 0xD1, 1, data);
    form.AddCommand(2, 0x0110, 1, data);
    EXPECT_EQ(form.Grid()->rowCount(), 2);
    EXPECT_EQ(Cell(form, 1, 0), "2");
    // The cell holds the address width given, not a fixed two digits.
    EXPECT_EQ(Cell(form, 1, 1), "0x0110"); // two address bytes give four digits
    EXPECT_EQ(Cell(form, 1, 4), "");        // Data2 of a one-byte write stays empty
    EXPECT_EQ(form.Grid()->currentRow(), 1);

    // Clear sets ListCount back to 0 and leaves one empty row, and the next command fills row 0
    // again.
    form.Clear();
    EXPECT_EQ(form.ListCount, 0);
    EXPECT_EQ(form.Grid()->rowCount(), 1);
    EXPECT_EQ(Cell(form, 0, 0), "");
    form.AddCommand(1, 0xD1, 1, data);
    EXPECT_EQ(Cell(form, 0, 0), "1");
}

// 40 bytes counting up from first, wrapping past 0xFF in the uint8_t cast, so each byte's position
// shows in its value.
TTvxByteArray Report(uint8_t first)
{
    TTvxByteArray r{};
    for (int i = 0; i < 40; ++i)
        r[i] = uint8_t(first + i);
    return r;
}

TEST(SendCommandsTest, LogsThirtySevenBytesInUpperCaseHex)
{
    // The first 37 bytes, each as two upper-case hex digits and a space: 37 × 3 = 111 characters,
    // ending with a space.
    const QString line = TSendCommands::CommandText(Report(0xF0));
    EXPECT_TRUE(line.startsWith("F0 F1 F2 F3 "));
    EXPECT_EQ(line.size(), 37 * 3);
    EXPECT_TRUE(line.endsWith("14 ")); // byte 36 is 0xF0 + 36 = 0x114 -> 0x14
}

class SendCommandsSaveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TSendCommands log;
    void SetUp() override { SetPrompts(&prompts); }
    void TearDown() override { SetPrompts(nullptr); }
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(SendCommandsSaveTest, SaveWritesTheLinesThenReportsSuccessAndClearEmpties)
{
    log.LogSentCommand(Report(0x01));
    log.LogSentCommand(Report(0x02));
    const QString path = dir.filePath("log.txt");
    // Answer for the save dialog the click is about to open.
    prompts.QueueFile(path);
    log.SaveToFileButtonClick();

    const QStringList lines = log.Lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], "File saved successfully");
    const QByteArray saved = Read(path);
    // The file holds each earlier line ended by '\n'; the success line is added to the log after
    // writing.
    EXPECT_EQ(saved, (lines[0] + '\n' + lines[1] + '\n').toUtf8()); // the success line is not saved
    ASSERT_EQ(prompts.Records().size(), 1u);
    // The dialog was asked to confirm overwriting an existing file.
    EXPECT_TRUE(prompts.Records()[0].Dialog.OverwritePrompt);

    log.Clear();
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(SendCommandsSaveTest, EmptyLogSavesEmptyFileAndCancelSavesNothing)
{
    const QString path = dir.filePath("empty.txt");
    // SaveToFile takes the path directly with no dialog. An empty log still writes a zero-byte
    // file and reports success.
    EXPECT_TRUE(log.SaveToFile(path));
    EXPECT_EQ(Read(path), QByteArray());
    EXPECT_EQ(log.Lines(), QStringList{"File saved successfully"});

    // A cancelled dialog adds no line to the log.
    log.SaveToFileButtonClick(); // no file queued: the dialog is cancelled
    EXPECT_EQ(log.Lines().size(), 1);
}

TEST_F(SendCommandsSaveTest, UnwritableFileSaysWhyInsteadOfSuccess)
{
    log.LogSentCommand(Report(0x01));
    // The folder does not exist, so opening fails. The call returns false and adds a line giving
    // the reason.
    EXPECT_FALSE(log.SaveToFile(dir.filePath("no/such/folder/x.txt")));
    ASSERT_EQ(log.Lines().size(), 2);
    EXPECT_TRUE(log.Lines().last().startsWith(QStringLiteral("File could not be saved: "))) << log.Lines().last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no/such/folder/x.txt")));
}

TEST(SendCommandsTest, ClosingUnbindsTheLog)
{
    TSendCommands log;
    int unbound = 0;
    // Closing the window must call OnUnbind exactly once.
    log.OnUnbind = [&] { ++unbound; };
    log.show();
    log.close();
    EXPECT_EQ(unbound, 1);
}

} // namespace
