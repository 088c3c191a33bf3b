// The scripting interface's request path as a client's bytes reach it: split into
// messages by the line reader (cut at a size the input chooses), each message run by the
// dispatcher against methods of every parameter type and one that answers later. Every
// reply must be one JSON-RPC 2.0 response (or a batch of them), and a message must never
// be answered twice.

#include "scripting/RpcDispatcher.h"
#include "scripting/RpcLineReader.h"

#include "FuzzInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The calls held for later; the dispatcher lives for the whole run, so this does too.
std::vector<TRpcReplyPtr> Later;

TRpcDispatcher &Dispatcher()
{
    static TRpcDispatcher dispatcher;
    static bool made = false;
    if (!made) {
        made = true;
        dispatcher.AddSync(QStringLiteral("settings.set"), {}, {{QStringLiteral("fields"), QStringLiteral("object"), true, {}}}, {},
                           [](const QJsonObject &P, quint64) { return P; });
        dispatcher.AddSync(QStringLiteral("chip.write"), {},
                           {{QStringLiteral("address"), QStringLiteral("integer"), true, {}},
                            {QStringLiteral("value"), QStringLiteral("integer"), true, {}}},
                           {}, [](const QJsonObject &P, quint64) {
                               RpcParams::Integer(P, QStringLiteral("address"), 0, 255);
                               RpcParams::Integer(P, QStringLiteral("value"), 0, 255);
                               return QJsonObject();
                           });
        dispatcher.AddSync(QStringLiteral("settings.save"), {},
                           {{QStringLiteral("path"), QStringLiteral("string"), true, {}},
                            {QStringLiteral("flag"), QStringLiteral("boolean"), false, {}},
                            {QStringLiteral("ratio"), QStringLiteral("number"), false, {}},
                            {QStringLiteral("names"), QStringLiteral("array"), false, {}}},
                           {}, [](const QJsonObject &P, quint64) {
                               return QJsonObject{{QStringLiteral("path"), RpcParams::NonEmpty(P, QStringLiteral("path"))}};
                           });
        dispatcher.Add({QStringLiteral("calibration.start"), {}, {}, {},
                        [](const QJsonObject &, const TRpcReplyPtr &Reply) { Later.push_back(Reply); }});
    }
    return dispatcher;
}

void CheckResponse(const QJsonValue &v)
{
    const QJsonObject r = v.toObject();
    if (!v.isObject() || r.value(QStringLiteral("jsonrpc")) != QLatin1String("2.0") || !r.contains(QStringLiteral("id")) ||
        r.contains(QStringLiteral("result")) == r.contains(QStringLiteral("error")))
        std::abort();
    if (r.contains(QStringLiteral("error")) && !r.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).isDouble())
        std::abort();
}

void CheckLine(const QByteArray &Line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Line, &error);
    if (error.error != QJsonParseError::NoError || Line.contains('\n'))
        std::abort();
    if (doc.isArray()) {
        if (doc.array().isEmpty())
            std::abort();
        for (const QJsonValue &v : doc.array())
            CheckResponse(v);
    } else {
        CheckResponse(doc.object());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    TRpcLineReader reader(64 + in.Byte() * 16);
    TRpcDispatcher &dispatcher = Dispatcher();
    while (!in.Empty()) {
        size_t chunk = 1 + in.Byte();
        const uint8_t *bytes = in.Take(chunk);
        for (const QByteArray &message : reader.Feed(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(chunk)))) {
            int replies = 0;
            dispatcher.Handle(message, 1, [&replies](const QByteArray &Line) {
                ++replies;
                CheckLine(Line);
            });
            // The calls held for later answer now; each batch or call is answered once at most.
            for (const TRpcReplyPtr &r : std::exchange(Later, {}))
                r->Result(QJsonObject());
            if (replies > 1)
                std::abort();
        }
        if (reader.TooLarge())
            break;
    }
    return 0;
}
