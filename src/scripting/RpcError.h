#pragma once
// The error codes of the scripting interface: JSON-RPC's own and the program's, which
// scripts may rely on (they never change meaning). A method handler or a parameter
// check throws TRpcError; the dispatcher turns it into the error reply.

#include <QJsonValue>
#include <QString>

namespace RpcCode {
inline constexpr int ParseError = -32700;
inline constexpr int InvalidRequest = -32600;
inline constexpr int MethodNotFound = -32601;
inline constexpr int InvalidParams = -32602;
inline constexpr int InternalError = -32603;
// The program's own failures; the message is the program's own text.
inline constexpr int NoTool = -32001;
inline constexpr int PowerOff = -32002;
inline constexpr int ToolError = -32003;
inline constexpr int Busy = -32004;
inline constexpr int FileError = -32005;
inline constexpr int WrongState = -32006;
inline constexpr int Refused = -32007;
inline constexpr int TooManyClients = -32010;
} // namespace RpcCode

struct TRpcError {
    int Code = RpcCode::InternalError;
    QString Message;
    QJsonValue Data; // null or undefined: no "data" member
};
