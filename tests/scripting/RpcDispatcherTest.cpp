// The request path without a socket: line framing, JSON-RPC's rules for requests,
// notifications and batches, parameter checks and the program's own error codes.

#include "scripting/RpcDispatcher.h"
#include "scripting/RpcLineReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Drives TRpcDispatcher directly with three methods: echo, a plain synchronous method; fail, which
// always throws; and later, which answers only when the test calls Result.
class RpcDispatcherTest : public ::testing::Test {
protected:
    TRpcDispatcher dispatcher;
    TRpcReplyPtr later;
    QList<QByteArray> sent;

    void SetUp() override
    {
        // echo takes a required string text and an optional integer n, and returns both.
        // RpcParams::Integer checks n against the range given; the OutOfRange case shows 10 is
        // refused and named in data.field.
        dispatcher.AddSync(QStringLiteral("echo"), QStringLiteral("echoes"),
                           {{QStringLiteral("text"), QStringLiteral("string"), true, {}},
                            {QStringLiteral("n"), QStringLiteral("integer"), false, {}}},
                           QStringLiteral("{text, n}"), [](const QJsonObject &P, quint64) {
                               return QJsonObject{{QStringLiteral("text"), P.value(QStringLiteral("text"))},
                                                  {QStringLiteral("n"), RpcParams::Integer(P, QStringLiteral("n"), 0, 9, 5)}};
                           });
        // The thrown TRpcError carries the program's own code and no data, which the
        // ProgramFailure case expects in the reply.
        dispatcher.AddSync(QStringLiteral("fail"), {}, {}, {}, [](const QJsonObject &, quint64) -> QJsonValue {
            throw TRpcError{RpcCode::PowerOff, QStringLiteral("Device power is off!"), {}};
        });
        // The reply handle is kept in later, so the test can answer after Handle has returned.
        dispatcher.Add({QStringLiteral("later"), {}, {}, {}, [this](const QJsonObject &, const TRpcReplyPtr &r) { later = r; }});
    }

    // The reply lines to one message.
    QList<QByteArray> Handle(const QByteArray &message)
    {
        // sent is also filled by answers given later through the kept handle, which is why the
        // later test reads sent directly.
        sent.clear();
        // Client id 7 is passed to every handler; the later test checks that the reply handle
        // reports it.
        dispatcher.Handle(message, 7, [this](const QByteArray &line) { sent.append(line); });
        return sent;
    }
    QJsonObject One(const QByteArray &message)
    {
        const QList<QByteArray> lines = Handle(message);
        EXPECT_EQ(lines.size(), 1) << message.constData();
        // Returns an empty object when no line came, so the caller's expectations fail instead of
        // reading past the list.
        return lines.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(lines.first()).object();
    }
    // Gives 0 when the reply has no error.
    static int Code(const QJsonObject &reply) { return reply.value("error").toObject().value("code").toInt(); }
};

struct ErrorCase {
    const char *name;
    const char *message;
    int code;
    // The id the reply must carry.
    QJsonValue id;
    const char *field; // data.field, or nullptr for none
};

class RpcErrorTest : public RpcDispatcherTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RpcErrorTest, AnswersWithTheCodeAndTheRequestsId)
{
    const ErrorCase &c = GetParam();
    const QJsonObject reply = One(c.message);
    EXPECT_EQ(Code(reply), c.code);
    EXPECT_EQ(reply.value("id"), c.id);
    EXPECT_EQ(reply.value("jsonrpc"), "2.0");
    const QJsonObject error = reply.value("error").toObject();
    EXPECT_FALSE(error.value("message").toString().isEmpty());
    if (c.field)
        EXPECT_EQ(error.value("data").toObject().value("field"), c.field);
    else
        EXPECT_FALSE(error.contains("data"));
}

// Requests whose id is itself invalid (an object, a fraction), like unparsable messages, are
// answered with a null id; otherwise the request's id comes back. echo declares two params, so
// three positional values are refused without naming a field.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpcErrorTest,
    ::testing::Values(
        ErrorCase{"NotJson", "{\"jsonrpc\":\"2.0\",", RpcCode::ParseError, QJsonValue::Null, nullptr},
        ErrorCase{"NotUtf8Json", "\xff\xfe{}", RpcCode::ParseError, QJsonValue::Null, nullptr},
        ErrorCase{"WrongVersion", R"({"jsonrpc":"1.0","method":"echo","id":1})", RpcCode::InvalidRequest, 1, nullptr},
        ErrorCase{"MethodNotString", R"({"jsonrpc":"2.0","method":5,"id":2})", RpcCode::InvalidRequest, 2, nullptr},
        ErrorCase{"IdAnObject", R"({"jsonrpc":"2.0","method":"echo","id":{}})", RpcCode::InvalidRequest, QJsonValue::Null, nullptr},
        ErrorCase{"IdAFraction", R"({"jsonrpc":"2.0","method":"echo","id":1.5})", RpcCode::InvalidRequest, QJsonValue::Null, nullptr},
        ErrorCase{"ParamsAString", R"({"jsonrpc":"2.0","method":"echo","params":"x","id":3})", RpcCode::InvalidRequest, 3, nullptr},
        ErrorCase{"Unknown", R"({"jsonrpc":"2.0","method":"nope","id":"a"})", RpcCode::MethodNotFound, "a", nullptr},
        ErrorCase{"MissingParam", R"({"jsonrpc":"2.0","method":"echo","id":4})", RpcCode::InvalidParams, 4, "text"},
        ErrorCase{"WrongType", R"({"jsonrpc":"2.0","method":"echo","params":{"text":1},"id":5})", RpcCode::InvalidParams, 5, "text"},
        ErrorCase{"NotAnInteger", R"({"jsonrpc":"2.0","method":"echo","params":{"text":"a","n":1.5},"id":6})", RpcCode::InvalidParams, 6, "n"},
        ErrorCase{"OutOfRange", R"({"jsonrpc":"2.0","method":"echo","params":{"text":"a","n":10},"id":7})", RpcCode::InvalidParams, 7, "n"},
        ErrorCase{"UnknownParam", R"({"jsonrpc":"2.0","method":"echo","params":{"text":"a","x":1},"id":8})", RpcCode::InvalidParams, 8, "x"},
        ErrorCase{"TooManyPositional", R"({"jsonrpc":"2.0","method":"echo","params":["a",1,2],"id":9})", RpcCode::InvalidParams, 9, nullptr},
        ErrorCase{"ProgramFailure", R"({"jsonrpc":"2.0","method":"fail","id":10})", RpcCode::PowerOff, 10, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RpcDispatcherTest, NamedAndPositionalParamsGiveTheSameResult)
{
    // Positional params map onto the declared order, text then n, so both forms give equal
    // replies.
    const QJsonObject named = One(R"({"jsonrpc":"2.0","method":"echo","params":{"text":"hi","n":3},"id":1})");
    const QJsonObject positional = One(R"({"jsonrpc":"2.0","method":"echo","params":["hi",3],"id":1})");
    EXPECT_EQ(named.value("result").toObject(), (QJsonObject{{"text", "hi"}, {"n", 3}}));
    EXPECT_EQ(named, positional);
    // An explicit null id is still a request and is answered, unlike a missing id.
    EXPECT_EQ(One(R"({"jsonrpc":"2.0","method":"echo","params":{"text":"x"},"id":null})").value("id"), QJsonValue::Null);
}

TEST_F(RpcDispatcherTest, NotificationsAreNeverAnswered)
{
    // With no id nothing is sent, even for an unknown method or a failing handler, and a batch
    // made only of notifications gives no line.
    EXPECT_TRUE(Handle(R"({"jsonrpc":"2.0","method":"echo","params":{"text":"a"}})").isEmpty());
    EXPECT_TRUE(Handle(R"({"jsonrpc":"2.0","method":"nope"})").isEmpty());
    EXPECT_TRUE(Handle(R"({"jsonrpc":"2.0","method":"fail"})").isEmpty());
    EXPECT_TRUE(Handle(R"([{"jsonrpc":"2.0","method":"echo","params":{"text":"a"}}])").isEmpty());
}

TEST_F(RpcDispatcherTest, BatchAnswersItsRequestsInOneArray)
{
    // Of the four entries the notification gets no answer, and the bare 5 gets an InvalidRequest
    // entry in its place, so three answers keep the request order.
    const QList<QByteArray> lines = Handle(R"([{"jsonrpc":"2.0","method":"echo","params":{"text":"a"},"id":1},
        {"jsonrpc":"2.0","method":"echo","params":{"text":"b"}}, 5, {"jsonrpc":"2.0","method":"fail","id":2}])");
    ASSERT_EQ(lines.size(), 1);
    const QJsonArray all = QJsonDocument::fromJson(lines.first()).array();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].toObject().value("result").toObject().value("text"), "a");
    EXPECT_EQ(Code(all[1].toObject()), RpcCode::InvalidRequest);
    EXPECT_EQ(Code(all[2].toObject()), RpcCode::PowerOff);
    // An empty batch is one error object, not an empty array.
    EXPECT_EQ(Code(One("[]")), RpcCode::InvalidRequest);
}

TEST_F(RpcDispatcherTest, LaterAnswerHoldsItsBatchUntilGiven)
{
    const QList<QByteArray> lines = Handle(R"([{"jsonrpc":"2.0","method":"later","id":1},
        {"jsonrpc":"2.0","method":"echo","params":{"text":"a"},"id":2}])");
    // Nothing is sent while one member of the batch still waits, even though echo answered at
    // once.
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_TRUE(later);
    EXPECT_EQ(later->Client(), 7u);
    later->Result(QJsonObject{{"done", true}});
    later->Result(QJsonObject{{"twice", true}}); // only the first answer counts
    // The whole batch goes out as one line once the waiting member is answered.
    ASSERT_EQ(sent.size(), 1);
    const QJsonArray all = QJsonDocument::fromJson(sent.first()).array();
    ASSERT_EQ(all.size(), 2);
}

TEST_F(RpcDispatcherTest, DiscoverListsEveryMethodWithItsParams)
{
    const QJsonObject result = One(R"({"jsonrpc":"2.0","method":"rpc.discover","id":1})").value("result").toObject();
    QStringList names;
    for (const QJsonValue &m : result.value("methods").toArray()) {
        names << m.toObject().value("name").toString();
        if (names.last() == "echo") {
            EXPECT_EQ(m.toObject().value("params").toArray().first().toObject().value("required"), true);
        }
    }
    // rpc.discover is built in and lists itself among the methods.
    EXPECT_EQ(names, (QStringList{"echo", "fail", "later", "rpc.discover"}));
}

// chunks are fed in turn; lines are what Feed should return in total, and tooLarge is the expected
// TooLarge state at the end.
struct FramingCase {
    const char *name;
    std::vector<QByteArray> chunks;
    QList<QByteArray> lines;
    bool tooLarge;
};

class RpcFramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(RpcFramingTest, SplitsLinesAcrossChunks)
{
    // The limit is 8 bytes per line, so "12345678" is the largest line accepted.
    TRpcLineReader reader(8);
    QList<QByteArray> lines;
    for (const QByteArray &chunk : GetParam().chunks)
        lines += reader.Feed(chunk);
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(reader.TooLarge(), GetParam().tooLarge);
}

// CR before LF is removed and blank or whitespace-only lines are skipped. A line over the limit
// sets TooLarge and nothing more is returned, not even the later "ok". Nine bytes without a
// newline are already too large.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpcFramingTest,
    ::testing::Values(FramingCase{"Split", {"ab", "c\nde", "f\n"}, {"abc", "def"}, false},
                      FramingCase{"CrLfAndBlankLines", {"a\r\n\n  \nb\n"}, {"a", "b"}, false},
                      FramingCase{"Unfinished", {"abc"}, {}, false},
                      FramingCase{"AtTheLimit", {"12345678\n"}, {"12345678"}, false},
                      FramingCase{"OverTheLimit", {"1234", "56789\n", "ok\n"}, {}, true},
                      FramingCase{"UnfinishedOverTheLimit", {"ok\n123456789"}, {"ok"}, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
