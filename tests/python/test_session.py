"""Recording a session and playing it back from a script; chip writes refused while it plays."""

import itertools
import os
import time

import pytest

import kvr731
from kvr731 import errors

FIXTURE = os.path.join(os.path.dirname(__file__), "..", "fixtures", "sessions", "sim-apply.kvrsession")


def blocks_of(client, count):
    return list(itertools.islice(client.stream(values=["counts"], block=10), count))


def test_record_then_play_back_in_the_same_program(streaming, tmp_path):
    client = streaming
    path = tmp_path / "bench.kvrsession"
    assert client.session_record(path) == {"path": str(path)}
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.session_record(tmp_path / "second.kvrsession")
    assert error.value.code == errors.WRONG_STATE
    time.sleep(3)
    stopped = client.session_stop()
    assert stopped["path"] == str(path) and stopped["records"] > 100
    assert stopped["bytes"] == path.stat().st_size and stopped["seconds"] >= 3

    # The playback starts as File > Open Session starts it; the stream methods act on it.
    assert client.session_open(path)["streaming"] is True
    assert len(blocks_of(client, 5)) == 5
    assert client.program_status()["selected_tool"]["model"].endswith("(recorded)")
    client.stream_stop()
    client.session_close()
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.session_close()
    assert error.value.code == errors.WRONG_STATE


def test_stop_without_a_recording_is_the_wrong_state(client):
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.session_stop()
    assert error.value.code == errors.WRONG_STATE


@pytest.mark.parametrize("method, params", [
    ("chip.write", {"address": 0x40, "value": 1}),
    ("chip.write_indirect", {"address": 0x13, "value": 1}),
    ("settings.apply", {}),
    ("settings.load", {"path": "s.ini"}),
])
def test_chip_writes_are_refused_while_a_recording_plays(client, tmp_path, method, params):
    if "path" in params:
        params = {"path": str(tmp_path / params["path"])}
        (tmp_path / "s.ini").write_text("")
    client.session_open(os.path.abspath(FIXTURE))
    try:
        if method == "settings.apply":
            client.settings_set({"Prox Threshold CH0": 41})
        with pytest.raises(kvr731.Kvr731Error) as error:
            client.call(method, **params)
        assert error.value.code == errors.REFUSED
        assert "recorded session is playing" in error.value.message
    finally:
        client.session_close()
