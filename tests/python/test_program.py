"""The program, its tools and the stream's states, as a script drives them."""

import inspect

import pytest

import kvr731
from kvr731 import errors
from kvr731.methods import Methods


def test_every_method_of_the_interface_is_a_client_method_and_back(client):
    discovered = client.rpc_discover()
    names = {m["name"] for m in discovered["methods"]}
    for method in discovered["methods"]:
        assert method["description"], method["name"]
        for param in method["params"]:
            assert {"name", "type", "required"} <= set(param), (method["name"], param)
    python_names = {name.replace("_", ".", 1) for name, _ in inspect.getmembers(Methods, inspect.isfunction)
                    if not name.startswith("_")}
    assert names == python_names
    assert {"stream.block", "calibration.progress"} <= {n["name"] for n in discovered["notifications"]}


def test_status_names_the_program_tool_and_chip(stopped):
    status = stopped.program_status()
    assert status["version"] == kvr731.__version__
    assert [t["model"] for t in status["tools"]] == ["LK410"]
    assert status["selected_tool"] == status["tools"][0]
    assert {"index", "model", "serial", "firmware"} <= set(status["selected_tool"])
    assert (status["power"], status["streaming"], status["paused"]) == (False, False, False)
    assert status["chip"] is None or {"model", "version"} <= set(status["chip"])


def test_tools_are_listed_and_selected_by_index_or_serial(stopped):
    listed = stopped.tool_list()
    tool = listed["tools"][0]
    assert listed["selected_tool"] == tool
    assert stopped.tool_select(index=0)["selected_tool"] == tool
    assert stopped.tool_select(serial=tool["serial"])["selected_tool"] == tool


@pytest.mark.parametrize("params", [
    {}, {"index": 5}, {"index": -1}, {"index": "0"}, {"serial": "NO-SUCH-SERIAL"}, {"serial": 7},
])
def test_selecting_a_tool_that_is_not_there(stopped, params):
    with pytest.raises(kvr731.Kvr731Error) as error:
        stopped.call("tool.select", **params)
    assert error.value.code in (errors.INVALID_PARAMS, errors.NO_TOOL)
    assert stopped.program_status()["selected_tool"]


def states(client):
    status = client.program_status()
    return status["streaming"], status["paused"], status["power"]


# Each step: the method called, and streaming, paused and power afterwards.
START_PAUSE_RESUME_STOP = [
    ("stream.start", (True, False, True)),
    ("stream.pause", (False, True, True)),
    ("stream.resume", (True, False, True)),
    ("stream.pause", (False, True, True)),
    ("stream.stop", (False, False, False)),
]


def test_start_pause_resume_stop_as_the_buttons(stopped):
    for method, expected in START_PAUSE_RESUME_STOP:
        answer = stopped.call(method)
        assert (answer["streaming"], answer["paused"]) == expected[:2], method
        status = stopped.program_status()
        assert (status["streaming"], status["paused"], status["power"]) == expected, method
        if status["power"]:
            assert status["chip"]["model"] and status["chip"]["version"], method
            assert isinstance(status["i2c_address"], int), method


@pytest.mark.parametrize("method, params, start_first", [
    ("stream.pause", {}, False),
    ("stream.resume", {}, False),
    ("stream.stop", {}, False),
    ("stream.resume", {}, True),
    ("stream.start", {}, True),
    ("tool.select", {"index": 0}, True),
])
def test_commands_in_the_wrong_state(stopped, method, params, start_first):
    client = stopped
    if start_first:
        client.stream_start()
    before = states(client)
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.call(method, **params)
    assert error.value.code == errors.WRONG_STATE
    assert error.value.message
    assert states(client) == before
