#pragma once
// Where the scripting socket lives: the path given on the command line, else
// KVR731_RPC_SOCKET, else $XDG_RUNTIME_DIR/kvr731/rpc.sock, else /tmp/kvr731-<uid>/rpc.sock.
// The default folder is made private (0700); one owned by another user is refused.

#include <QString>

namespace RpcSocketPath {
// The path to serve at; Given (from --rpc-socket) wins when not empty.
QString Choose(const QString &Given = {});
// Makes the default folder of Path when it is one of ours; empty on success, else the reason.
QString PrepareFolder(const QString &Path);
} // namespace RpcSocketPath
