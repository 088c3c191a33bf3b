"""The rig of the Python client's tests: a headless program with its simulated tool.

The program is $KVR731_PROGRAM (CTest sets it to the build's kvr731), else kvr731 on the
PATH. Each test module gets one program with folders of its own (HOME, XDG folders),
so its app state and session log are its own; the tests of a module share it, each
asking for the stream running (streaming) or stopped (stopped) as it needs.
"""

import os
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "python"))

import kvr731  # noqa: E402
from rig import CALL_TIMEOUT, START_TIMEOUT, private_environment, wait_until  # noqa: E402


@pytest.fixture(scope="module")
def program_folder(tmp_path_factory):
    return tmp_path_factory.mktemp("program")


@pytest.fixture(scope="module")
def client(program_folder):
    """A client of a program of this module's own, its simulated tool selected."""
    spawned = kvr731.Client.spawn(env=private_environment(program_folder), timeout=CALL_TIMEOUT,
                                  start_timeout=START_TIMEOUT)
    try:
        wait_until(lambda: spawned.program_status()["selected_tool"], what="a selected tool")
        yield spawned
    finally:
        output = spawned.program_output()
        code = spawned.close()
    assert code == 0, f"the program ended with {code}; its output:\n{output}"


def states(client):
    status = client.program_status()
    return status["streaming"], status["paused"]


@pytest.fixture
def streaming(client):
    """The module's program streaming. A start takes seconds, so the stream is left running
    for the next test that wants it."""
    streams, paused = states(client)
    if paused:
        client.stream_resume()
    elif not streams:
        client.stream_start()
    return client


@pytest.fixture
def stopped(client):
    """The module's program with its stream stopped and the chip off."""
    if any(states(client)):
        client.stream_stop()
    return client
