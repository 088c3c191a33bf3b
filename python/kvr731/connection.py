"""One JSON-RPC 2.0 connection on a Unix-domain socket: one JSON object per line."""

import json
import socket
import time

from .errors import CallTimeout, ProtocolError

# The program refuses longer messages and closes the connection; refusing here keeps it.
MAX_MESSAGE_BYTES = 1024 * 1024


class Connection:
    """Sends messages and reads the program's messages one line at a time."""

    def __init__(self, path, connect_timeout):
        self.path = path
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.settimeout(connect_timeout)
        try:
            self._sock.connect(path)
        except OSError:
            self._sock.close()
            raise
        self._buffer = bytearray()

    def send(self, message):
        """Writes one message (a dict or list); raises ValueError for one over 1 MiB."""
        line = json.dumps(message, ensure_ascii=False, allow_nan=False, separators=(",", ":"))
        data = line.encode("utf-8") + b"\n"
        if len(data) > MAX_MESSAGE_BYTES:
            raise ValueError(f"message of {len(data)} bytes is over the program's limit of "
                             f"{MAX_MESSAGE_BYTES} bytes")
        self._sock.settimeout(None)
        self._sock.sendall(data)

    def receive(self, deadline):
        """The next message, waiting until ``deadline`` (time.monotonic()) at most."""
        while True:
            end = self._buffer.find(b"\n")
            if end >= 0:
                line = bytes(self._buffer[:end])
                del self._buffer[:end + 1]
                if line.strip():
                    return self._parse(line)
                continue
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise CallTimeout("no message from the program in time")
            self._sock.settimeout(remaining)
            try:
                chunk = self._sock.recv(1 << 16)
            except socket.timeout:
                raise CallTimeout("no message from the program in time") from None
            if not chunk:
                raise ConnectionError(f"the program closed the connection ({self.path})")
            self._buffer += chunk

    @staticmethod
    def _parse(line):
        try:
            message = json.loads(line.decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            raise ProtocolError(f"the program sent a line that is not JSON ({e}): {line[:200]!r}") from None
        if not isinstance(message, (dict, list)):
            raise ProtocolError(f"the program sent a JSON value that is not a message: {line[:200]!r}")
        return message

    def close(self):
        self._sock.close()
