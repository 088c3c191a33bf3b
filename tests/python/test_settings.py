"""Settings and registers: what a script applies is what the Settings window and the chip hold."""

import pytest

import kvr731
from kvr731 import errors

PROX0 = "Prox Threshold CH0"
PROX0_REGISTER = 0x50


def field(client, name):
    (found,) = client.settings_get(names=[name])["fields"]
    assert found["name"] == name
    return found


def test_every_field_has_a_page_a_value_and_a_range(client):
    fields = client.settings_get()["fields"]
    names = [f["name"] for f in fields]
    assert PROX0 in names and len(names) == len(set(names))
    for f in fields:
        assert f["page"] and "value" in f and f["pending"] is False, f
        if isinstance(f["value"], (int, float)) and not isinstance(f["value"], bool):
            assert f["min"] <= f["value"] <= f["max"], f
        if "choices" in f:
            assert f["value"] in f["choices"], f


def test_applied_setting_reaches_the_chip_and_reads_back(streaming, program_folder):
    client = streaming
    assert client.settings_set({PROX0: 40}) == {"pending": [PROX0]}
    assert (field(client, PROX0)["value"], field(client, PROX0)["pending"]) == (40, True)
    client.settings_apply()
    assert (field(client, PROX0)["value"], field(client, PROX0)["pending"]) == (40, False)
    assert client.chip_read(PROX0_REGISTER)["value"] == 40
    # The session log tells what the script did as it would tell a user's Apply.
    session_log = program_folder / "data" / "Tolvex" / "KVR731" / "messages.log"
    assert "Prox UI setup updated" in session_log.read_text(errors="replace")

    client.chip_write(PROX0_REGISTER, 25)  # changed behind the Settings window's back
    assert field(client, PROX0)["value"] == 40
    client.settings_read()
    assert (field(client, PROX0)["value"], field(client, PROX0)["pending"]) == (25, False)


def test_indirect_registers_write_and_read_back(streaming):
    client = streaming
    assert client.chip_read_indirect(0x13)["value"] == 6  # the trim fuse bank as delivered
    scratch = 0x14
    before = client.chip_read_indirect(scratch)["value"]
    client.chip_write_indirect(scratch, before ^ 0x5A)
    assert client.chip_read_indirect(scratch)["value"] == before ^ 0x5A
    client.chip_write_indirect(scratch, before)


@pytest.mark.parametrize("method, params", [
    ("chip.read", {"address": -1}),
    ("chip.read", {"address": 0x100}),
    ("chip.read", {}),
    ("chip.write", {"address": PROX0_REGISTER, "value": 0x100}),
    ("chip.write", {"address": PROX0_REGISTER, "value": "1"}),
    ("chip.write", {"address": PROX0_REGISTER}),
    ("chip.write_indirect", {"address": 0x13, "value": -1}),
    ("settings.get", {"names": "Prox Threshold CH0"}),
    ("settings.set", {"fields": [PROX0, 1]}),
])
def test_bad_register_and_field_parameters(streaming, method, params):
    with pytest.raises(kvr731.Kvr731Error) as error:
        streaming.call(method, **params)
    assert error.value.code == errors.INVALID_PARAMS


def first_field(client, wanted):
    return next(f for f in client.settings_get()["fields"] if f["enabled"] and wanted(f))


@pytest.mark.parametrize("given", ["text", "position"])
def test_a_choice_is_set_by_its_text_or_its_position(client, given):
    choice = first_field(client, lambda f: len(f.get("choices", [])) > 1)
    other = next(c for c in choice["choices"] if c != choice["value"])
    client.settings_set({choice["name"]: other if given == "text" else choice["choices"].index(other)})
    assert (field(client, choice["name"])["value"], field(client, choice["name"])["pending"]) == (other, True)
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.settings_set({choice["name"]: "no such choice"})
    assert (error.value.code, error.value.data) == (errors.INVALID_PARAMS, {"field": choice["name"]})
    client.settings_set({choice["name"]: choice["value"]})
    assert field(client, choice["name"])["pending"] is False  # back where it was: nothing to apply


def test_a_check_box_takes_true_and_false(client):
    box = first_field(client, lambda f: isinstance(f["value"], bool))
    client.settings_set({box["name"]: not box["value"]})
    assert field(client, box["name"])["value"] is (not box["value"])
    client.settings_set({box["name"]: box["value"]})
    assert field(client, box["name"])["pending"] is False


@pytest.mark.parametrize("name, value", [
    ("No Such Field", 1),
    (PROX0, "forty"),
    (PROX0, None),
    (PROX0, "max+1"),
    (PROX0, "min-1"),
    (PROX0, 1.5),
])
def test_a_bad_field_or_value_is_refused_by_name_and_nothing_becomes_pending(client, name, value):
    prox = field(client, PROX0)
    if value == "max+1":
        value = prox["max"] + 1
    elif value == "min-1":
        value = prox["min"] - 1
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.settings_set({name: value})
    assert error.value.code == errors.INVALID_PARAMS
    assert error.value.data["field"] == name
    assert field(client, PROX0) == prox


def test_settings_file_round_trip(streaming, tmp_path):
    client = streaming
    path = tmp_path / "sweep.ini"
    client.settings_set({PROX0: 33})
    assert client.settings_save(path) == {"path": str(path)}
    assert path.stat().st_size > 0
    client.settings_set({PROX0: 34})
    client.settings_load(path)
    assert field(client, PROX0)["value"] == 33


def test_header_export_writes_the_registers(streaming, tmp_path):
    path = tmp_path / "kvr731_settings"
    assert streaming.header_export(path) == {"path": f"{path}.h"}
    assert "#define" in (tmp_path / "kvr731_settings.h").read_text(errors="replace")


@pytest.mark.parametrize("method, path", [
    ("settings.load", "{tmp}/missing.ini"),
    ("settings.load", "{tmp}"),
    ("settings.save", "{tmp}/no/such/folder/x.ini"),
    ("header.export", "{tmp}/no/such/folder/x.h"),
    ("session.record", "{tmp}/no/such/folder/x.kvrsession"),
    ("session.open", "{tmp}/missing.kvrsession"),
])
def test_file_errors_name_the_file(streaming, tmp_path, method, path):
    path = path.format(tmp=tmp_path)
    with pytest.raises(kvr731.Kvr731Error) as error:
        streaming.call(method, path=path)
    assert error.value.code == errors.FILE_ERROR
    assert path in error.value.message or path in str(error.value.data)


# With the chip off: last, so that the tests above share one start.

@pytest.mark.parametrize("method, params", [
    ("chip.read", {"address": PROX0_REGISTER}),
    ("chip.write", {"address": PROX0_REGISTER, "value": 1}),
    ("chip.read_indirect", {"address": 0x13}),
    ("settings.read", {}),
])
def test_chip_access_while_the_chip_is_off(stopped, method, params):
    assert stopped.program_status()["power"] is False
    with pytest.raises(kvr731.Kvr731Error) as error:
        stopped.call(method, **params)
    assert (error.value.code, error.value.message) == (errors.POWER_OFF, "Device power is off!")


@pytest.mark.parametrize("method", ["settings.load", "header.export"])
def test_file_methods_that_need_the_stream(stopped, tmp_path, method):
    path = tmp_path / "s.ini"
    path.write_text("")
    with pytest.raises(kvr731.Kvr731Error) as error:
        stopped.call(method, path=str(path))
    assert error.value.code == errors.WRONG_STATE
