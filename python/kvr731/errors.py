"""Exceptions raised by the client, and the error codes the program answers with."""

# JSON-RPC 2.0's own codes.
PARSE_ERROR = -32700
INVALID_REQUEST = -32600
METHOD_NOT_FOUND = -32601
INVALID_PARAMS = -32602
INTERNAL_ERROR = -32603

# The program's own codes; the message is the program's own text.
NO_TOOL = -32001
POWER_OFF = -32002
TOOL_ERROR = -32003
BUSY = -32004
FILE_ERROR = -32005
WRONG_STATE = -32006
REFUSED = -32007
TOO_MANY_CLIENTS = -32010


class Kvr731Error(Exception):
    """The program answered a call with an error.

    ``code`` is the JSON-RPC error code (see the constants in this module), ``message`` the
    program's own text (for example "Device power is off!") and ``data`` the details it
    added (for example ``{"field": "Prox Threshold CH0"}``), or None.
    """

    def __init__(self, code, message, data=None):
        super().__init__(code, message, data)
        self.code = code
        self.message = message
        self.data = data

    def __str__(self):
        text = f"{self.message} (code {self.code})"
        if self.data is not None:
            text += f" {self.data}"
        return text


class CallTimeout(TimeoutError):
    """No answer (or no notification) arrived within the client's timeout."""


class ProtocolError(ConnectionError):
    """The program sent something that is not a JSON-RPC 2.0 message."""


class ProgramStartError(RuntimeError):
    """A program started by Client.spawn() ended, or never opened its socket."""
