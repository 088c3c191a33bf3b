// The JSON-RPC socket with real clients: message and client limits, another user's
// connection, a subscriber that reads too slowly and a client that never reads its
// replies. The server runs in this thread, so every wait serves its events.

#include "scripting/RpcDispatcher.h"
#include "scripting/RpcServer.h"
#include "scripting/StreamSubscriptions.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RpcServerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TRpcDispatcher dispatcher;
    TStreamSubscriptions subscriptions;
    std::unique_ptr<TRpcServer> server;
    QString path;

    void SetUp() override
    {
        dispatcher.AddSync(QStringLiteral("big"), {}, {}, {}, [](const QJsonObject &, quint64) {
            return QJsonObject{{QStringLiteral("text"), QString(64 * 1024, QLatin1Char('x'))}};
        });
        dispatcher.AddSync(QStringLiteral("subscribe"), {}, {}, {}, [this](const QJsonObject &, quint64 client) {
            QString error;
            return QJsonObject{{QStringLiteral("subscription"), *subscriptions.Add(client, {QStringLiteral("counts")}, 100, error)}};
        });
        server = std::make_unique<TRpcServer>(dispatcher);
        server->OnClientGone = [this](quint64 client) { subscriptions.RemoveClient(client); };
        subscriptions.OnBlock = [this](quint64 client, const QByteArray &line) { return server->SendBlock(client, line); };
        path = dir.filePath(QStringLiteral("rpc.sock"));
        ASSERT_TRUE(server->Listen(path)) << server->ErrorText().toStdString();
    }

    std::unique_ptr<QLocalSocket> Connect()
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path);
        EXPECT_TRUE(socket->waitForConnected(1000));
        return socket;
    }
    // The next line the socket receives (serving events meanwhile); empty after 3 s (the
    // caller's expectation on the line then fails).
    static QByteArray ReadLine(QLocalSocket &socket)
    {
        (void)QTest::qWaitFor([&] { return socket.canReadLine() || socket.state() != QLocalSocket::ConnectedState; }, 3000);
        return socket.readLine().trimmed();
    }
    static int ErrorCode(const QByteArray &line)
    {
        return QJsonDocument::fromJson(line).object().value("error").toObject().value("code").toInt();
    }
    static QByteArray Request(const char *method, int id)
    {
        return QStringLiteral(R"({"jsonrpc":"2.0","method":"%1","id":%2})").arg(method).arg(id).toUtf8() + '\n';
    }
};

TEST_F(RpcServerTest, SocketIsOursAloneAndAnswersLineByLine)
{
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto client = Connect();
    // Two requests in one write, the second split across writes.
    client->write(Request("rpc.discover", 1) + R"({"jsonrpc":"2.0","method")");
    client->flush();
    EXPECT_EQ(QJsonDocument::fromJson(ReadLine(*client)).object().value("id"), 1);
    client->write(R"(:"nope","id":2})" "\n");
    EXPECT_EQ(ErrorCode(ReadLine(*client)), RpcCode::MethodNotFound);
}

TEST_F(RpcServerTest, ServerThatAnswersIsNotReplaced)
{
    TRpcServer second(dispatcher);
    EXPECT_FALSE(second.Listen(path));
    EXPECT_TRUE(second.ErrorText().contains(QLatin1String("another program")));
}

TEST_F(RpcServerTest, MessageOverOneMebibyteIsRefusedAndTheClientClosed)
{
    // Exactly at the limit a message is still read.
    const QByteArray head = R"({"jsonrpc":"2.0","method":"nope","id":1,"params":{"pad":")";
    const QByteArray tail = "\"}}";
    QByteArray atLimit = head + QByteArray(TRpcServer::MaxMessage - head.size() - tail.size(), 'a') + tail;
    ASSERT_EQ(atLimit.size(), TRpcServer::MaxMessage);
    auto client = Connect();
    client->write(atLimit + '\n');
    EXPECT_EQ(ErrorCode(ReadLine(*client)), RpcCode::MethodNotFound);

    client->write(QByteArray(TRpcServer::MaxMessage + 1, 'a'));
    const QByteArray refusal = ReadLine(*client);
    EXPECT_EQ(ErrorCode(refusal), RpcCode::InvalidRequest);
    EXPECT_TRUE(refusal.contains("Message too large"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return client->state() == QLocalSocket::UnconnectedState; }, 3000));
}

TEST_F(RpcServerTest, SeventeenthClientIsTurnedAway)
{
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < TRpcServer::MaxClients; ++i)
        clients.push_back(Connect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->ClientCount() == TRpcServer::MaxClients; }, 3000));
    auto extra = Connect();
    const QByteArray refusal = ReadLine(*extra);
    EXPECT_EQ(ErrorCode(refusal), RpcCode::TooManyClients);
    EXPECT_TRUE(refusal.contains("Too many clients"));
    // The sixteen still work; one gone makes room.
    clients.back()->write(Request("rpc.discover", 1));
    EXPECT_FALSE(ReadLine(*clients.back()).isEmpty());
    clients.pop_back();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->ClientCount() == TRpcServer::MaxClients - 1; }, 3000));
    auto again = Connect();
    again->write(Request("rpc.discover", 2));
    EXPECT_EQ(QJsonDocument::fromJson(ReadLine(*again)).object().value("id"), 2);
}

TEST_F(RpcServerTest, AnotherUsersConnectionIsClosedUnanswered)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "connecting as another user needs root to change the user id";
    // Let the other user reach the socket, so that the peer check is what refuses it.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0666);
    const QByteArray address = QFile::encodeName(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::memcpy(sa.sun_path, address.constData(), size_t(address.size()));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0)
            ::_exit(2);
        const char request[] = "{\"jsonrpc\":\"2.0\",\"method\":\"rpc.discover\",\"id\":1}\n";
        [[maybe_unused]] ssize_t w = ::write(fd, request, sizeof request - 1);
        pollfd p{fd, POLLIN, 0};
        char byte;
        // Closed without a byte: 0; an answer: 1; nothing within 5 s: 4.
        if (::poll(&p, 1, 5000) <= 0)
            ::_exit(4);
        ::_exit(::read(fd, &byte, 1) > 0 ? 1 : 0); // closed or reset: refused
    }
    int status = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: could not connect, 3: could not change user, 4: left open";
    EXPECT_EQ(server->ClientCount(), 0);
}

TEST_F(RpcServerTest, SlowSubscriberLosesBlocksAndIsToldHowMany)
{
    auto client = Connect();
    client->write(Request("subscribe", 1));
    const int sub = QJsonDocument::fromJson(ReadLine(*client)).object().value("result").toObject().value("subscription").toInt();
    ASSERT_GT(sub, 0);
    // The client reads nothing while far more blocks come than its connection holds.
    TStreamPacketValues packet;
    uint64_t fed = 0;
    for (int block = 0; block < 400; ++block)
        for (int i = 0; i < 100; ++i) {
            packet.Counter = fed++;
            packet.Counts.fill(int32_t(100000 + fed));
            subscriptions.Packet(packet);
        }
    uint64_t received = 0, missed = 0, nextCounter = 0;
    const auto drain = [&] {
        while (QTest::qWaitFor([&] { return client->canReadLine(); }, 500)) {
            const QJsonObject p = QJsonDocument::fromJson(client->readLine()).object().value("params").toObject();
            // Each block starts where the last one sent plus what was missed left off.
            EXPECT_EQ(p.value("first_counter").toInteger(), qint64(nextCounter + p.value("missed").toInteger()));
            received += uint64_t(p.value("count").toInteger());
            missed += uint64_t(p.value("missed").toInteger());
            nextCounter = uint64_t(p.value("first_counter").toInteger() + p.value("count").toInteger());
        }
    };
    drain();
    EXPECT_LT(received, fed) << "the connection took every block";
    // Reading again, the next block reports what was lost since the last one sent.
    for (int i = 0; i < 100; ++i) {
        packet.Counter = fed++;
        subscriptions.Packet(packet);
    }
    drain();
    EXPECT_GT(missed, 0u);
    EXPECT_EQ(received + missed, fed);
    EXPECT_EQ(client->state(), QLocalSocket::ConnectedState);
}

TEST_F(RpcServerTest, ClientThatNeverReadsItsRepliesIsDisconnected)
{
    auto client = Connect();
    // 200 replies of 64 KiB each, far beyond what waits for a client.
    QByteArray requests;
    for (int i = 0; i < 200; ++i)
        requests += Request("big", i);
    client->setReadBufferSize(1); // reads nothing in the background either
    client->write(requests);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->ClientCount() == 0; }, 10000));
}

} // namespace
