"""The client: calls, notifications, the stream, and programs started for a script."""

import collections
import itertools
import time

from .connection import Connection
from .errors import CallTimeout, Kvr731Error, ProtocolError
from .methods import Methods
from .paths import default_socket_path
from .process import ProgramProcess


class Client(Methods):
    """A connection to a running kvr731 program's scripting interface.

    ``Client()`` connects to the program's default socket (see default_socket_path());
    ``Client(path)`` to another. ``timeout`` is how long each call waits for its answer,
    in seconds. Use it as a context manager, or call close() when done::

        with kvr731.Client() as client:
            print(client.program_status()["version"])

    Every method of the interface is a method here, named with underscores for dots
    (``settings.set`` is settings_set()); call() reaches any method by its name. Calls
    answered with an error raise Kvr731Error. Notifications that arrive while a call waits
    are kept for stream() and next_notification(). A Client is for one thread.
    """

    def __init__(self, path=None, timeout=10.0):
        self.path = path or default_socket_path()
        self.timeout = timeout
        self._ids = itertools.count(1)
        self._notifications = collections.deque()
        self._process = None
        self.close_timeout = 10.0
        try:
            self._connection = Connection(self.path, timeout)
        except OSError as e:
            raise ConnectionError(f"cannot reach the kvr731 program at {self.path}: {e.strerror or e}; "
                                  "start it with 'kvr731 --headless' (or with its window), or pass "
                                  "the path it was given with --rpc-socket") from None

    @classmethod
    def spawn(cls, headless=True, simulator=True, program=None, args=(), env=None, *,
              timeout=10.0, start_timeout=60.0, close_timeout=10.0, output=None):
        """Starts a kvr731 program of its own and connects to it.

        ``program`` is the program's path (default: $KVR731_PROGRAM, else ``kvr731`` on the
        PATH); ``headless`` adds --headless, ``simulator`` --simulator, ``args`` further
        arguments, and ``env`` variables added to this process's environment. The program
        serves a socket in a private folder; its standard output and error go to the file
        ``output`` when given, else to that folder (see program_output()). Raises
        ProgramStartError with the program's last output when it ends or its socket does
        not come up within ``start_timeout`` seconds. close() (or leaving the ``with``
        block) asks it to close, and after ``close_timeout`` seconds ends it with SIGTERM,
        then SIGKILL.
        """
        process = ProgramProcess(program, headless, simulator, args, env, output)
        try:
            process.wait_for_socket(start_timeout)
            client = cls(process.socket_path, timeout)
        except BaseException:
            process.stop(grace=0)
            raise
        client._process = process
        client.close_timeout = close_timeout
        return client

    @property
    def process(self):
        """The started program's subprocess.Popen for a spawned client, else None."""
        return self._process.process if self._process else None

    def program_output(self):
        """What a spawned program has written to its standard output and error so far."""
        return self._process.output() if self._process else ""

    # ---- calls ------------------------------------------------------------------------

    def call(self, method, /, **params):
        """Calls ``method`` with the keyword arguments as its parameters; returns its result."""
        return self.request(method, params)

    def request(self, method, params=None, timeout=None, on_notification=None):
        """Calls ``method`` with ``params`` (a dict), waiting ``timeout`` seconds at most.

        ``on_notification(message)``, when given, sees each notification that arrives
        while waiting; one it answers True for is not kept for later.
        """
        request_id = next(self._ids)
        message = {"jsonrpc": "2.0", "id": request_id, "method": method}
        if params:
            message["params"] = params
        self._connection.send(message)
        for reply in self._messages(timeout, f"no answer to {method}"):
            if self._keep_if_notification(reply, on_notification):
                continue
            if reply.get("id") == request_id or (reply.get("id") is None and "error" in reply):
                return self._result(reply)
            # A late answer to an earlier call that timed out: nobody waits for it.

    def _messages(self, timeout, missing):
        """The program's messages as they come, for ``timeout`` seconds; then CallTimeout."""
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
        while True:
            try:
                yield self._connection.receive(deadline)
            except CallTimeout:
                raise CallTimeout(f"{missing} within {self._seconds(timeout)} s") from None

    def _keep_if_notification(self, message, on_notification=None):
        if isinstance(message, list):
            raise ProtocolError(f"the program sent a batch the client did not ask for: {message!r:.200}")
        if "method" not in message or "id" in message:
            return False
        if not (on_notification and on_notification(message)):
            self._notifications.append(message)
        return True

    @staticmethod
    def _result(reply):
        if "error" in reply:
            error = reply["error"]
            if not isinstance(error, dict):
                raise ProtocolError(f"the program sent an error that is not an object: {reply!r:.200}")
            raise Kvr731Error(error.get("code"), error.get("message", ""), error.get("data"))
        if "result" not in reply:
            raise ProtocolError(f"the program sent an answer without result or error: {reply!r:.200}")
        return reply["result"]

    def _seconds(self, timeout):
        return f"{self.timeout if timeout is None else timeout:g}"

    # ---- notifications ----------------------------------------------------------------

    def next_notification(self, method=None, timeout=None, match=None):
        """The oldest notification kept or arriving, as ``{"method", "params"}``.

        ``method`` and ``match(params)`` pick which ones qualify; others stay kept.
        Waits ``timeout`` seconds at most (default: the client's timeout), then raises
        CallTimeout.
        """
        def wanted(message):
            return (method is None or message.get("method") == method) and (
                match is None or match(message.get("params", {})))

        for i, message in enumerate(self._notifications):
            if wanted(message):
                del self._notifications[i]
                return message
        for message in self._messages(timeout, f"no {method or 'notification'}"):
            if self._keep_if_notification(message, wanted) and wanted(message):
                return message

    def discard_notifications(self, method=None):
        """Forgets kept notifications (all, or those of ``method``); returns how many."""
        kept = [m for m in self._notifications if method is not None and m.get("method") != method]
        dropped = len(self._notifications) - len(kept)
        self._notifications = collections.deque(kept)
        return dropped

    def stream(self, values=("counts",), block=100, timeout=None):
        """Subscribes to the stream and yields its ``stream.block`` notifications.

        ``values`` are the ones wanted: "counts", "ltas", "deltas", "flags", "events",
        "wheel_angle"; ``block`` the number of packets per block. Each block is the
        notification's params: "first_counter", "count", "host_time_us", "missed" and the
        arrays of the values asked for ("counts"[channel][packet]). The stream itself is
        started with stream_start(). When the loop ends (or the generator is closed) the
        subscription ends. A block that does not come within ``timeout`` seconds (default:
        the client's timeout; allow for a large block's duration at a slow rate) raises
        CallTimeout. Other calls may be made inside the loop: blocks arriving meanwhile wait.
        """
        subscription = self.stream_subscribe(values=list(values), block=block)["subscription"]

        def ours(params):
            return params.get("subscription") == subscription

        try:
            while True:
                try:
                    message = self.next_notification("stream.block", timeout, ours)
                except CallTimeout:
                    raise CallTimeout(f"no stream block within {self._seconds(timeout)} s: "
                                      "is the stream started (stream_start())?") from None
                yield message["params"]
        finally:
            self._end_subscription(subscription)

    def _end_subscription(self, subscription):
        try:
            self.stream_unsubscribe(subscription=subscription)
        except (OSError, ValueError, Kvr731Error):
            return  # the connection or the subscription is gone already
        self._notifications = collections.deque(
            m for m in self._notifications
            if not (m.get("method") == "stream.block" and m.get("params", {}).get("subscription") == subscription))

    # ---- the end ----------------------------------------------------------------------

    def close(self):
        """Closes the connection; a spawned program is closed (program.close) and waited for.

        Returns a spawned program's exit code, else None.
        """
        process, self._process = self._process, None
        if process and process.process.poll() is None:
            try:
                self.request("program.close", timeout=min(self.timeout, 5.0))
            except (OSError, CallTimeout, Kvr731Error, ProtocolError):
                pass  # it is ended with signals below
        self._connection.close()
        if process:
            return process.stop(grace=self.close_timeout)
        return None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
