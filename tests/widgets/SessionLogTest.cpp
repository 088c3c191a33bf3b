/*
 * Tests TSessionLog and its use by TTvxListBox. Once a list has a log path, each added line is
 * appended with a millisecond timestamp and a type word, line breaks are flattened, and the file
 * rotates to a single '.1' copy once it grows past its limit. Each test uses its own temporary
 * folder, so file counts and sizes are exact.
 */
#include "widgets/SessionLog.h"
#include "widgets/TvxListBox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads a file as UTF-8 lines, dropping blank ones; a file that cannot be opened yields an empty
// list.
QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class SessionLogFixture : public ::testing::Test {
protected:
    QString LogPath() const { return Dir.filePath(QStringLiteral("messages.log")); }
    QTemporaryDir Dir;
};

TEST_F(SessionLogFixture, EveryAddedLineIsWrittenWithTimeAndType)
{
    TTvxListBox list;
    list.SetItemsPrefix(QStringLiteral(" "));
    list.SetSessionLogPath(LogPath());
    list.TvxAddItem(QStringLiteral("Device connected"), aInfo);
    list.TvxAddItem(QStringLiteral("Device power is off!"), aError);
    // TvxAddStrings writes one log line per string, so these three calls give four lines.
    list.TvxAddStrings({QStringLiteral("two"), QStringLiteral("lines")}, aInfo);

    const QStringList lines = ReadLines(LogPath());
    ASSERT_EQ(lines.size(), 4);
    // Date, then time with milliseconds, then two spaces before the type word.
    const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  )"));
    for (const QString &line : lines)
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("  INFO   Device connected")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  ERROR  Device power is off!")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("  INFO   lines")));
}

TEST_F(SessionLogFixture, ListsWriteNoLogUnlessAsked)
{
    TTvxListBox list;
    list.TvxAddItem(QStringLiteral("quiet"), aInfo);
    EXPECT_TRUE(list.SessionLogPath().isEmpty());
    EXPECT_TRUE(QDir(Dir.path()).isEmpty());
}

TEST_F(SessionLogFixture, FormatsFixedTimeAndFlattensLineBreaks)
{
    TSessionLog log(LogPath());
    log.Now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89)); };
    // The CRLF pair becomes two spaces, and the true flag marks the line as ERROR.
    EXPECT_EQ(log.FormatLine(QStringLiteral("a\r\nb"), true), QStringLiteral("2026-03-04 05:06:07.089  ERROR  a  b"));
}

TEST_F(SessionLogFixture, RotatesAtOneMegabyteKeepingOneOldFile)
{
    {
        QFile full(LogPath());
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        // Pre-fills the log to exactly one megabyte, so the next append must rotate.
        full.write(QByteArray(1024 * 1024, 'x'));
    }
    TTvxListBox list;
    list.SetSessionLogPath(LogPath());
    list.TvxAddItem(QStringLiteral("after rotation"), aInfo);

    EXPECT_EQ(QFileInfo(LogPath() + QStringLiteral(".1")).size(), 1024 * 1024);
    const QStringList lines = ReadLines(LogPath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("after rotation")));

    // The next rotation replaces the old file; there is never a second one.
    TSessionLog small(LogPath(), 64);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(small.Append(QStringLiteral("line %1 of some length").arg(i), false));
    const QStringList files = QDir(Dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files, (QStringList{QStringLiteral("messages.log"), QStringLiteral("messages.log.1")}));
    // Under 200 bytes shows that the '.1' file holds only recent lines, not the whole run.
    EXPECT_LT(QFileInfo(LogPath() + QStringLiteral(".1")).size(), 200);
    EXPECT_TRUE(ReadLines(LogPath()).last().endsWith(QStringLiteral("line 4 of some length")));
}

TEST_F(SessionLogFixture, UnwritableLogNeverDisturbsTheList)
{
    // The log's folder is a plain file: nothing can be created below it.
    const QString blocker = Dir.filePath(QStringLiteral("not-a-folder"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TTvxListBox list;
    list.SetSessionLogPath(blocker + QStringLiteral("/messages.log"));
    int events = 0;
    list.OnErrorItem = [&](QObject *) { ++events; };
    // A failed log write must not stop the item being added (indexes 0 and 1) or the OnErrorItem
    // event firing.
    EXPECT_EQ(list.TvxAddItem(QStringLiteral("first"), aError), 0);
    EXPECT_EQ(list.TvxAddItem(QStringLiteral("second"), aError), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(events, 2);
    EXPECT_FALSE(TSessionLog(blocker + QStringLiteral("/messages.log")).Append(QStringLiteral("x"), false));
}

} // namespace
