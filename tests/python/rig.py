"""Helpers the test modules share."""

import time

# A sanitizer build starts slowly on a loaded machine.
START_TIMEOUT = 120.0
CALL_TIMEOUT = 30.0


def private_environment(folder):
    """Environment variables that give a program its own home and XDG folders."""
    env = {"QT_QPA_PLATFORM": "offscreen", "KVR731_UPDATE_URL": "http://127.0.0.1:9"}
    for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        path = folder / sub
        path.mkdir(mode=0o700, exist_ok=True)
        env[name] = str(path)
    return env


def wait_until(condition, timeout=20.0, what="condition"):
    """Polls condition() until it returns something true; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} not reached within {timeout:g} s")
        time.sleep(0.05)
