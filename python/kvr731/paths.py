"""Where the program's scripting socket lives."""

import os


def default_socket_path(environ=None):
    """The socket a running program listens on when started without ``--rpc-socket``.

    ``$KVR731_RPC_SOCKET`` when set, else ``$XDG_RUNTIME_DIR/kvr731/rpc.sock``, else
    ``/tmp/kvr731-<uid>/rpc.sock``.
    """
    env = os.environ if environ is None else environ
    if env.get("KVR731_RPC_SOCKET"):
        return env["KVR731_RPC_SOCKET"]
    if env.get("XDG_RUNTIME_DIR"):
        return os.path.join(env["XDG_RUNTIME_DIR"], "kvr731", "rpc.sock")
    return f"/tmp/kvr731-{os.getuid()}/rpc.sock"
