/*
 * Tests a local-socket text server. Its static DecodeText and IsComplete turn raw bytes into text
 * up to a zero terminator, in UTF-8 or in UTF-16 with or without a byte order mark. Listen claims
 * a name, and each client connection's text goes to the OnText handler, whose int result comes
 * back to the client as one byte. A second Listen on a name already served fails and leaves the
 * first server listening, with ErrorText naming the reason. Clients run in the same thread, so
 * every wait must serve events.
 */
#include "scripting/CopyDataServer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the encoded bytes only; with bom true the encoder writes a byte order mark before the
// text, which the BOM cases depend on.
QByteArray Utf16(const QString &text, QStringConverter::Encoding enc, bool bom)
{
    QStringEncoder encoder(enc, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// data is the input, text the expected DecodeText result, and complete whether IsComplete should
// see a terminator; name becomes the test's name.
struct DecodeCase {
    const char *name;
    QByteArray data;
    QString text;
    bool complete;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesUpToTheTerminator)
{
    EXPECT_EQ(TCopyDataServer::DecodeText(GetParam().data), GetParam().text);
    EXPECT_EQ(TCopyDataServer::IsComplete(GetParam().data), GetParam().complete);
}

// A terminator is one zero byte in UTF-8 and two in UTF-16, and anything after it ("junk") is
// dropped. Unterminated data still decodes whole but is not complete, and empty data gives empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTest,
    ::testing::Values(DecodeCase{"Utf8", QByteArray("Status", 6), "Status", false},
                      DecodeCase{"Utf8Terminated", QByteArray("Close\0junk", 10), "Close", true},
                      DecodeCase{"Utf16LE", Utf16("Close", QStringConverter::Utf16LE, false) + QByteArray(2, '\0'), "Close", true},
                      DecodeCase{"Utf16LEUnterminated", Utf16("Status", QStringConverter::Utf16LE, false), "Status", false},
                      DecodeCase{"Utf16BomBE", Utf16(QString::fromUtf8("Status \u00e9"), QStringConverter::Utf16BE, true) + QByteArray(2, '\0'),
                                 QString::fromUtf8("Status \u00e9"), true},
                      DecodeCase{"Empty", QByteArray(), "", false}),
    [](const auto &info) { return std::string(info.param.name); });

// Sends data and waits (serving the events) for the one-byte answer; -1 without answer.
int Exchange(const QString &name, const QByteArray &data)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    // Without a connection within 1 s the exchange reports -1 instead of blocking on write.
    if (!socket.waitForConnected(1000))
        return -1;
    socket.write(data);
    socket.flush();
    // qWaitFor runs the event loop, which lets the server in this thread accept, read and answer
    // while the client waits up to 3 s.
    if (!QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, 3000))
        return -1;
    char answer = 0;
    socket.read(&answer, 1);
    // The cast through uchar keeps answers from 128 to 255 positive rather than sign-extended to
    // negatives.
    return uchar(answer);
}

TEST(CopyDataServerTest, AnswersTheHandlersResultForEachConnection)
{
    TCopyDataServer server;
    // The suffix keeps this name apart from the one in the other test, so the two servers never
    // meet.
    const QString name = TCopyDataServer::DefaultName() + QStringLiteral("-server");
    ASSERT_TRUE(server.Listen(name));
    QStringList received;
    // The handler returns the character count, so each one-byte answer shows how much text was
    // decoded for that connection.
    server.OnText = [&](const QString &text) {
        received << text;
        return int(text.size());
    };
    // "abc" plus a zero byte decodes to 3 characters.
    EXPECT_EQ(Exchange(name, QByteArray("abc\0", 4)), 3);
    // No terminator: answered after a short pause all the same.
    EXPECT_EQ(Exchange(name, QByteArray("abcdefg")), 7);
    // UTF-16LE with a byte order mark: the mark is not part of the text, so "Close" counts 5.
    EXPECT_EQ(Exchange(name, Utf16("Close", QStringConverter::Utf16LE, true) + QByteArray(2, '\0')), 5);
    // One handler call per connection, in the order the clients connected.
    EXPECT_EQ(received, (QStringList{"abc", "abcdefg", "Close"}));
}

TEST(CopyDataServerTest, SecondServerDoesNotStealTheName)
{
    const QString name = TCopyDataServer::DefaultName() + QStringLiteral("-twice");
    TCopyDataServer first;
    ASSERT_TRUE(first.Listen(name));
    TCopyDataServer second;
    // The name is answered by the first server, so the second must refuse rather than take it
    // over.
    EXPECT_FALSE(second.Listen(name));
    EXPECT_EQ(second.ErrorText(), QStringLiteral("another program answers to ") + name);
    EXPECT_TRUE(first.IsListening());
}

// A name whose place in the file system is taken by a folder cannot be listened on: the
// server says why, and the folder stays.
TEST(CopyDataServerTest, ANameTakenByAFolderIsReported)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("taken"));
    // The folder sits where the socket file would go.
    ASSERT_TRUE(QDir().mkpath(name));
    TCopyDataServer server;
    EXPECT_FALSE(server.Listen(name));
    EXPECT_FALSE(server.ErrorText().isEmpty());
    // A failed Listen must not remove what occupies the name.
    EXPECT_TRUE(QFileInfo(name).isDir());
}

} // namespace
