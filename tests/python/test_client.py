"""The client on its own: where it looks for the program, and starting one that fails."""

import os
import stat

import pytest

import kvr731


@pytest.mark.parametrize("environ, expected", [
    ({"KVR731_RPC_SOCKET": "/x/s.sock", "XDG_RUNTIME_DIR": "/run/user/7"}, "/x/s.sock"),
    ({"XDG_RUNTIME_DIR": "/run/user/7"}, "/run/user/7/kvr731/rpc.sock"),
    ({"KVR731_RPC_SOCKET": "", "XDG_RUNTIME_DIR": "/run/user/7"}, "/run/user/7/kvr731/rpc.sock"),
    ({}, f"/tmp/kvr731-{os.getuid()}/rpc.sock"),
])
def test_socket_path(environ, expected):
    assert kvr731.default_socket_path(environ) == expected


def test_connecting_to_no_program_names_the_socket(tmp_path):
    path = str(tmp_path / "none.sock")
    with pytest.raises(ConnectionError, match=f"{path}.*--headless"):
        kvr731.Client(path)


def script(folder, body):
    path = folder / "fake-kvr731"
    path.write_text("#!/bin/sh\n" + body + "\n")
    path.chmod(path.stat().st_mode | stat.S_IXUSR)
    return str(path)


@pytest.mark.parametrize("body, start_timeout, reason", [
    ('echo "cannot open display" >&2; exit 3', 30, r"exit code 3 .*\n.*cannot open display"),
    ('echo "$@"; exec sleep 60', 0.5, r"within 0.5 s.*\n.*--headless --simulator --rpc-socket"),
])
def test_spawn_reports_a_program_that_never_serves(tmp_path, body, start_timeout, reason):
    program = script(tmp_path, 'echo $$ > "$0.pid"\n' + body)
    with pytest.raises(kvr731.ProgramStartError, match=reason):
        kvr731.Client.spawn(program=program, start_timeout=start_timeout)
    pid = int((tmp_path / "fake-kvr731.pid").read_text())
    with pytest.raises(ProcessLookupError):
        os.kill(pid, 0)  # ended and reaped, not left running


@pytest.mark.parametrize("program, reason", [
    ("/nonexistent/kvr731", "not an executable"),
    ("/etc/hostname", "not an executable|Exec format error"),
])
def test_spawn_refuses_what_is_no_program(program, reason):
    with pytest.raises(kvr731.ProgramStartError, match=reason):
        kvr731.Client.spawn(program=program)


def test_spawn_finds_the_program_in_the_environment(tmp_path, monkeypatch):
    monkeypatch.setenv("KVR731_PROGRAM", script(tmp_path, "exit 4"))
    with pytest.raises(kvr731.ProgramStartError, match="exit code 4"):
        kvr731.Client.spawn()
