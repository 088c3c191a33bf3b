"""The data log and the scope's exports, started by a script."""

import time

import pytest

import kvr731
from kvr731 import errors


def test_data_log_writes_a_line_per_packet_while_streaming(streaming, tmp_path):
    path = tmp_path / "run.log"
    assert streaming.log_start(path)["path"] == str(path)
    time.sleep(1.0)
    stopped = streaming.log_stop()
    assert stopped["path"] == str(path) and stopped["lines"] > 10
    assert len(path.read_text().splitlines()) >= stopped["lines"]


@pytest.mark.parametrize("method, params, code", [
    ("log.stop", {}, errors.WRONG_STATE),
    ("log.start", {"path": "/nonexistent-folder/run.log"}, errors.FILE_ERROR),
    ("log.start", {}, errors.INVALID_PARAMS),
])
def test_data_log_errors(client, method, params, code):
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.call(method, **params)
    assert error.value.code == code


@pytest.mark.parametrize("name, fmt, written, magic", [
    ("scope.png", None, "scope.png", b"\x89PNG"),
    ("scope.pdf", "pdf", "scope.pdf", b"%PDF"),
    ("scope.csv", None, "scope.csv", None),
    ("scope", "csv", "scope.csv", None),
])
def test_scope_exports(streaming, tmp_path, name, fmt, written, magic):
    streaming.scope_open()
    time.sleep(0.3)
    path = tmp_path / written
    assert streaming.scope_export(tmp_path / name, format=fmt)["path"] == str(path)
    data = path.read_bytes()
    if magic:
        assert data.startswith(magic)
    else:
        assert len(data.decode().splitlines()) > 2


@pytest.mark.parametrize("params, code", [
    ({"path": "{tmp}/scope.bmp"}, errors.INVALID_PARAMS),
    ({"path": "{tmp}/scope.png", "format": "gif"}, errors.INVALID_PARAMS),
    ({"path": "{tmp}/scope.png", "format": "csv"}, errors.INVALID_PARAMS),
    ({"path": "/nonexistent-folder/scope.png"}, errors.FILE_ERROR),
])
def test_scope_export_errors(client, tmp_path, params, code):
    params = {k: v.format(tmp=tmp_path) for k, v in params.items()}
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.call("scope.export", **params)
    assert error.value.code == code

