"""Starting a program for Client.spawn() and ending it again."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from .errors import ProgramStartError


def find_program(program=None):
    """The program to start: the argument, else $KVR731_PROGRAM, else ``kvr731`` on PATH."""
    candidate = program or os.environ.get("KVR731_PROGRAM") or shutil.which("kvr731")
    if not candidate:
        raise ProgramStartError("no kvr731 program to start: pass program=, set KVR731_PROGRAM "
                                "or put kvr731 on the PATH")
    if not (os.path.isfile(candidate) and os.access(candidate, os.X_OK)):
        raise ProgramStartError(f"{candidate} is not an executable program")
    return candidate


class ProgramProcess:
    """A kvr731 process serving its scripting socket in a private folder of its own.

    The folder (mode 0700) holds the socket and, unless ``output`` names another file, the
    program's standard output and error, ``program.log``; it is removed when the process
    has been ended with stop().
    """

    def __init__(self, program, headless, simulator, args, env, output=None):
        self.program = find_program(program)
        self.folder = tempfile.mkdtemp(prefix="kvr731-")
        self.socket_path = os.path.join(self.folder, "rpc.sock")
        self.log_path = str(output) if output else os.path.join(self.folder, "program.log")
        command = [self.program]
        if headless:
            command.append("--headless")
        if simulator:
            command.append("--simulator")
        command += ["--rpc-socket", self.socket_path, *args]
        environ = dict(os.environ)
        environ.update(env or {})
        with open(self.log_path, "wb") as log:
            try:
                self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log,
                                                stderr=subprocess.STDOUT, env=environ)
            except OSError as e:
                shutil.rmtree(self.folder, ignore_errors=True)
                raise ProgramStartError(f"cannot start {self.program}: {e}") from None
        self.command = command

    @property
    def pid(self):
        return self.process.pid

    def output(self, last_lines=None):
        """What the program has written to its standard output and error so far."""
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except OSError:
            return ""
        if last_lines is not None:
            lines = lines[-last_lines:]
        return "\n".join(lines)

    def wait_for_socket(self, timeout):
        """Waits until the socket accepts connections; raises ProgramStartError otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            code = self.process.poll()
            if code is not None:
                raise ProgramStartError(self._failure(f"ended with exit code {code} before its scripting "
                                                      f"socket {self.socket_path} came up"))
            if os.path.exists(self.socket_path) and self._accepts():
                return
            if time.monotonic() >= deadline:
                failure = self._failure(f"did not open its scripting socket {self.socket_path} "
                                        f"within {timeout:g} s")
                self.stop(grace=0)
                raise ProgramStartError(failure)
            time.sleep(0.02)

    def _accepts(self):
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            probe.connect(self.socket_path)
            return True
        except OSError:
            return False
        finally:
            probe.close()

    def _failure(self, what):
        text = f"{' '.join(self.command)} {what}"
        tail = self.output(last_lines=20)
        if tail:
            text += "; its last output:\n" + tail
        return text

    def stop(self, grace=10.0):
        """Waits ``grace`` seconds for the process to end, then SIGTERM, then SIGKILL.

        Returns the exit code and removes the private folder.
        """
        try:
            for sig, wait in ((None, grace), (signal.SIGTERM, 5.0), (signal.SIGKILL, None)):
                if sig is not None and self.process.poll() is None:
                    self.process.send_signal(sig)
                try:
                    return self.process.wait(wait)
                except subprocess.TimeoutExpired:
                    continue
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)
