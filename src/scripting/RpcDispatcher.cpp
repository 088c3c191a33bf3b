/*
 * Runs JSON-RPC messages against a table of methods. Handle splits a message into one call or a
 * batch. Call checks the request envelope, finds the method in FMethods, turns the parameters into
 * a checked object through CheckedParams and runs the handler with a shared TRpcReply. The reply
 * wraps the answer callback and ignores every answer after the first. The answers of a batch
 * gather in shared state, and the array goes out when the last slot is released. TRpcError thrown
 * by RpcParams or by a handler during the call becomes the error reply.
 */
#include "scripting/RpcDispatcher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Compact output has no newline inside it, which the line-per-message framing relies on. Any value
// that is not an array is written as an object.
QByteArray Line(const QJsonValue &Value)
{
    return Value.isArray() ? QJsonDocument(Value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact);
}

QJsonObject ErrorResponse(const QJsonValue &Id, const TRpcError &Error)
{
    QJsonObject error{{QStringLiteral("code"), Error.Code}, {QStringLiteral("message"), Error.Message}};
    if (!Error.Data.isUndefined() && !Error.Data.isNull())
        error.insert(QStringLiteral("data"), Error.Data);
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), Id},
            {QStringLiteral("error"), error}};
}

bool IsInteger(const QJsonValue &v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // The limit is 2^53, beyond which a double cannot hold every integer exactly. So 3.0 passes,
    // while 3.5, NaN and 1e300 fail.
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0;
}

bool HasType(const QJsonValue &v, const QString &Type)
{
    if (Type == QLatin1String("integer"))
        return IsInteger(v);
    if (Type == QLatin1String("number"))
        return v.isDouble();
    if (Type == QLatin1String("string"))
        return v.isString();
    if (Type == QLatin1String("boolean"))
        return v.isBool();
    if (Type == QLatin1String("array"))
        return v.isArray();
    if (Type == QLatin1String("object"))
        return v.isObject();
    // A type name not listed here accepts any value.
    return true;
}

TRpcError InvalidParams(const QString &Message, const QString &Field = {})
{
    TRpcError e{RpcCode::InvalidParams, Message, {}};
    // The "field" data tells the client which parameter was rejected.
    if (!Field.isEmpty())
        e.Data = QJsonObject{{QStringLiteral("field"), Field}};
    return e;
}

// Named or positional parameters as one object of declared names and types.
QJsonObject CheckedParams(const TRpcMethod &Method, const QJsonValue &Given)
{
    QJsonObject params;
    // Positional values take the declared names in order: with params (x, y), ["a", 1] becomes {x:
    // "a", y: 1}. Absent params, or any other kind, leave the object empty.
    if (Given.isArray()) {
        const QJsonArray list = Given.toArray();
        if (size_t(list.size()) > Method.Params.size())
            throw InvalidParams(QStringLiteral("%1 takes at most %2 parameters").arg(Method.Name).arg(Method.Params.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
            params.insert(Method.Params[size_t(i)].Name, list[i]);
    } else if (Given.isObject()) {
        params = Given.toObject();
    }
    // Each given name must be declared and of its declared type; the first failure is thrown. A
    // null value fails every listed type.
    for (auto it = params.begin(); it != params.end(); ++it) {
        const auto declared = std::find_if(Method.Params.begin(), Method.Params.end(),
                                           [&](const TRpcParam &p) { return p.Name == it.key(); });
        if (declared == Method.Params.end())
            throw InvalidParams(QStringLiteral("unknown parameter '%1'").arg(it.key()), it.key());
        if (!HasType(it.value(), declared->Type))
            throw InvalidParams(QStringLiteral("parameter '%1' must be of type %2").arg(it.key(), declared->Type), it.key());
    }
    // Missing required parameters are reported only after all the given ones have passed.
    for (const TRpcParam &p : Method.Params)
        if (p.Required && !params.contains(p.Name))
            throw InvalidParams(QStringLiteral("parameter '%1' is missing").arg(p.Name), p.Name);
    return params;
}

} // namespace

TRpcReply::TRpcReply(quint64 Client, QJsonValue Id, TAnswer Answer)
    : FClient(Client), FId(std::move(Id)), FAnswer(std::move(Answer))
{
}

void TRpcReply::Result(const QJsonValue &Value)
{
    // A second Result or Error does nothing. A notification has an empty FAnswer, so it is marked
    // answered but nothing is sent.
    if (FAnswered)
        return;
    FAnswered = true;
    if (FAnswer)
        FAnswer({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), FId},
                 {QStringLiteral("result"), Value.isUndefined() ? QJsonValue(QJsonObject()) : Value}});
}

void TRpcReply::Error(const TRpcError &Error)
{
    if (FAnswered)
        return;
    FAnswered = true;
    if (FAnswer)
        FAnswer(ErrorResponse(FId, Error));
}

TRpcDispatcher::TRpcDispatcher()
{
    // Registered first; Add replaces by name, so a later method of the same name takes its place.
    AddSync(QStringLiteral("rpc.discover"), QStringLiteral("Lists every method with its parameters, and the notifications."),
            {}, QStringLiteral("{version, methods: [{name, description, params, result}], notifications}"),
            [this](const QJsonObject &, quint64) { return Discover(); });
}

void TRpcDispatcher::Add(TRpcMethod Method)
{
    // The name is read before Method is moved from.
    const QString name = Method.Name;
    FMethods[name] = std::move(Method);
}

void TRpcDispatcher::AddSync(const QString &Name, const QString &Description, std::vector<TRpcParam> Params,
                             const QString &Result, TSyncHandler Handler)
{
    // The wrapper answers as soon as the handler returns. A TRpcError it throws reaches the try
    // block in Call, because the wrapper runs inside it.
    Add({Name, Description, std::move(Params), Result,
         [Handler = std::move(Handler)](const QJsonObject &P, const TRpcReplyPtr &Reply) {
             Reply->Result(Handler(P, Reply->Client()));
         }});
}

void TRpcDispatcher::AddNotification(const QString &Name, const QString &Description)
{
    // Duplicate names are kept and listed as given.
    FNotifications.emplace_back(Name, Description);
}

QByteArray TRpcDispatcher::ErrorLine(int Code, const QString &Message)
{
    return Line(ErrorResponse(QJsonValue::Null, {Code, Message, {}}));
}

void TRpcDispatcher::Handle(const QByteArray &Message, quint64 Client, const TSend &Send)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Message, &error);
    // A parse error is answered with a null id, even if the message was meant as a notification.
    if (error.error != QJsonParseError::NoError) {
        Send(ErrorLine(RpcCode::ParseError, QStringLiteral("Parse error: ") + error.errorString()));
        return;
    }
    if (!doc.isArray()) {
        // A document that is not an array is run as a single call. Send is reached only through
        // the answer, which a notification lacks.
        Call(doc.object(), Client, [Send](const QJsonObject &Response) { Send(Line(Response)); });
        return;
    }
    const QJsonArray batch = doc.array();
    if (batch.isEmpty()) {
        // An empty batch gets one error object, not an array.
        Send(ErrorLine(RpcCode::InvalidRequest, QStringLiteral("Invalid Request: empty batch")));
        return;
    }
    // Every call of the batch fills its slot; the last answer sends the array.
    struct TBatch {
        std::vector<QJsonObject> Responses;
        qsizetype Waiting = 0;
        TSend Send;
    };
    auto state = std::make_shared<TBatch>();
    // Handle holds one slot until every request has been started, so the array cannot go out while
    // calls are still starting. With two requests that answer at once, Waiting goes 3, 2, 1, and
    // the final release brings it to 0 and sends.
    state->Waiting = batch.size() + 1; // the extra one is released after the loop
    state->Send = Send;
    const auto done = [state](const QJsonObject *Response) {
        if (Response)
            state->Responses.push_back(*Response);
        // When every request was a notification, Responses stays empty and nothing is sent.
        // Responses appear in the order they are answered, not the order of the requests.
        if (--state->Waiting > 0 || state->Responses.empty())
            return;
        QJsonArray all;
        for (const QJsonObject &r : state->Responses)
            all.append(r);
        state->Send(Line(all));
    };
    for (const QJsonValue &request : batch) {
        // A notification never answers: its slot is released at once.
        if (!Call(request, Client, [done](const QJsonObject &Response) { done(&Response); }))
            done(nullptr);
    }
    done(nullptr);
}

bool TRpcDispatcher::Call(const QJsonValue &Request, quint64 Client, const TRpcReply::TAnswer &Answer)
{
    const QJsonObject request = Request.toObject();
    const QJsonValue id = request.value(QStringLiteral("id"));
    // A valid id is absent, null, a string or an integer; an id such as 1.5 or {} makes the
    // request invalid.
    const bool validId = id.isUndefined() || id.isNull() || id.isString() || IsInteger(id);
    const QJsonValue method = request.value(QStringLiteral("method"));
    const QJsonValue params = request.value(QStringLiteral("params"));
    if (!Request.isObject() || request.value(QStringLiteral("jsonrpc")) != QLatin1String("2.0") || !method.isString() ||
        !validId || !(params.isUndefined() || params.isObject() || params.isArray())) {
        // The id is echoed when it is valid and otherwise replaced by null. This error is answered
        // at once and Call returns true, so it fills a batch slot like any other answer.
        Answer(ErrorResponse(validId && !id.isUndefined() ? id : QJsonValue(QJsonValue::Null),
                             {RpcCode::InvalidRequest, QStringLiteral("Invalid Request"), {}}));
        return true;
    }
    // A notification gets no answer, not even an error.
    const TRpcReply::TAnswer answer = id.isUndefined() ? TRpcReply::TAnswer() : Answer;
    auto reply = std::make_shared<TRpcReply>(Client, id, answer);
    const auto found = FMethods.find(method.toString());
    if (found == FMethods.end()) {
        reply->Error({RpcCode::MethodNotFound, QStringLiteral("Method not found: ") + method.toString(), {}});
        // An unknown method called as a notification is dropped without a word.
        return !id.isUndefined();
    }
    try {
        // CheckedParams can throw before the handler runs. Only exceptions thrown during this call
        // are caught; if the reply was already answered, the Error call does nothing.
        found->second.Handler(CheckedParams(found->second, params), reply);
    } catch (const TRpcError &e) {
        reply->Error(e);
    } catch (const std::exception &e) {
        // The exception text is used as the message of an internal error.
        reply->Error({RpcCode::InternalError, QString::fromLocal8Bit(e.what()), {}});
    }
    return !id.isUndefined();
}

QJsonObject TRpcDispatcher::Discover() const
{
    QJsonArray methods;
    // std::map keeps the methods sorted by name.
    for (const auto &[name, m] : FMethods) {
        QJsonArray params;
        for (const TRpcParam &p : m.Params)
            params.append(QJsonObject{{QStringLiteral("name"), p.Name},
                                      {QStringLiteral("type"), p.Type},
                                      {QStringLiteral("required"), p.Required},
                                      {QStringLiteral("description"), p.Description}});
        methods.append(QJsonObject{{QStringLiteral("name"), name},
                                   {QStringLiteral("description"), m.Description},
                                   {QStringLiteral("params"), params},
                                   {QStringLiteral("result"), m.Result}});
    }
    QJsonArray notifications;
    for (const auto &[name, description] : FNotifications)
        notifications.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("description"), description}});
    return {{QStringLiteral("version"), 1}, {QStringLiteral("methods"), methods},
            {QStringLiteral("notifications"), notifications}};
}

namespace RpcParams {

void Fail(const QString &Message, const QJsonValue &Data)
{
    throw TRpcError{RpcCode::InvalidParams, Message, Data};
}

// The type was checked by CheckedParams; only the range is checked here, and it is compared as a
// double. With Min 0 and Max 100, a value of 150 fails with {field: Name}. A whole number is
// returned unchanged.
qint64 Integer(const QJsonObject &Params, const QString &Name, qint64 Min, qint64 Max, qint64 Default)
{
    const QJsonValue v = Params.value(Name);
    if (v.isUndefined())
        return Default;
    const double d = v.toDouble();
    if (d < double(Min) || d > double(Max))
        Fail(QStringLiteral("parameter '%1' must be between %2 and %3").arg(Name).arg(Min).arg(Max),
             QJsonObject{{QStringLiteral("field"), Name}});
    return qint64(d);
}

QString String(const QJsonObject &Params, const QString &Name, const QString &Default)
{
    const QJsonValue v = Params.value(Name);
    // The declared type is already checked, so a present value is a string; only absence gives
    // Default.
    return v.isUndefined() ? Default : v.toString();
}

QString NonEmpty(const QJsonObject &Params, const QString &Name)
{
    const QString s = String(Params, Name);
    // An absent parameter and "" both fail.
    if (s.isEmpty())
        Fail(QStringLiteral("parameter '%1' must not be empty").arg(Name), QJsonObject{{QStringLiteral("field"), Name}});
    return s;
}

} // namespace RpcParams
