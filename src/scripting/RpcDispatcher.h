#pragma once
// JSON-RPC 2.0 over messages: parses one message (a request, a notification or a batch),
// checks it and its parameters against the method table, runs the method and hands the
// reply line to the caller. No sockets and no windows, so it runs under a fuzzer.
//
// A method answers through its TRpcReply, at once or later (a long run answers when it
// ends while other calls go on); a batch is answered once all its calls have been.

#include "scripting/RpcError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// The answer of one call, given once.
class TRpcReply {
public:
    using TAnswer = std::function<void(const QJsonObject &Response)>;
    TRpcReply(quint64 Client, QJsonValue Id, TAnswer Answer);

    void Result(const QJsonValue &Value);
    void Error(const TRpcError &Error);
    bool Answered() const { return FAnswered; }
    quint64 Client() const { return FClient; }

private:
    quint64 FClient;
    QJsonValue FId;
    TAnswer FAnswer;
    bool FAnswered = false;
};
using TRpcReplyPtr = std::shared_ptr<TRpcReply>;

struct TRpcParam {
    QString Name;
    // "integer", "number", "string", "boolean", "array" or "object"; checked before the call.
    QString Type;
    bool Required = false;
    QString Description;
};

struct TRpcMethod {
    QString Name;
    QString Description;
    std::vector<TRpcParam> Params;
    QString Result; // what the result holds, for rpc.discover
    // Params holds only declared names of the declared types. Throws TRpcError or answers Reply.
    std::function<void(const QJsonObject &Params, const TRpcReplyPtr &Reply)> Handler;
};

class TRpcDispatcher {
public:
    TRpcDispatcher();

    // A method answered when it returns: its result, or the TRpcError it throws.
    using TSyncHandler = std::function<QJsonValue(const QJsonObject &Params, quint64 Client)>;
    void Add(TRpcMethod Method);
    void AddSync(const QString &Name, const QString &Description, std::vector<TRpcParam> Params,
                 const QString &Result, TSyncHandler Handler);
    // Notifications the server sends, listed by rpc.discover.
    void AddNotification(const QString &Name, const QString &Description);
    bool Has(const QString &Name) const { return FMethods.count(Name) > 0; }

    // Handles one message of Client. Send receives the reply line (without its "\n");
    // it is not called for notifications, and may be called after Handle returns.
    using TSend = std::function<void(const QByteArray &Line)>;
    void Handle(const QByteArray &Message, quint64 Client, const TSend &Send);

    // An error reply with a null id (a message that could not be read as a request).
    static QByteArray ErrorLine(int Code, const QString &Message);

    // rpc.discover's result.
    QJsonObject Discover() const;

private:
    // Runs one request; Answer gets the response object. False for a notification, which
    // is never answered.
    bool Call(const QJsonValue &Request, quint64 Client, const TRpcReply::TAnswer &Answer);

    std::map<QString, TRpcMethod> FMethods;
    std::vector<std::pair<QString, QString>> FNotifications;
};

// Parameter reading for handlers: the types are checked already, ranges are not.
namespace RpcParams {
// The integer Name, or Default when absent; -32602 when out of [Min, Max].
qint64 Integer(const QJsonObject &Params, const QString &Name, qint64 Min, qint64 Max, qint64 Default = 0);
QString String(const QJsonObject &Params, const QString &Name, const QString &Default = {});
// A required string that must not be empty (-32602 otherwise).
QString NonEmpty(const QJsonObject &Params, const QString &Name);
[[noreturn]] void Fail(const QString &Message, const QJsonValue &Data = {});
} // namespace RpcParams
