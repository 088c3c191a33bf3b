"""The rig of the Python client's tests: a headless program with its simulated tool.

The program is $KVR731_PROGRAM (CTest sets it to the build's kvr731), else kvr731 on the
PATH. Each test module gets one program with folders of its own (HOME, XDG folders),
so its app state and session log are its own; the tests of a module share it and leave it
as they found it: tool selected, stream stopped.
"""

import os
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "python"))

import kvr731  # noqa: E402
from rig import private_environment, wait_until  # noqa: E402

# A sanitizer build starts slowly on a loaded machine.
START_TIMEOUT = 120.0
CALL_TIMEOUT = 30.0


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


@pytest.fixture
def streaming(client):
    """The stream running for one test, stopped again after it.

    The first packet after a start reads every setting from the chip; the fixture waits
    for that packet, so the read cannot overwrite what a test sets.
    """
    client.stream_start()
    next(client.stream(values=["flags"], block=1))
    assert client.program_status()["chip"]
    yield client
    status = client.program_status()
    if status["streaming"] or status["paused"]:
        client.stream_stop()
