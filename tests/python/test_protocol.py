"""The wire: what the program answers to raw lines, and the limits it sets."""

import json
import socket

import pytest

import kvr731
from kvr731 import errors
from rig import wait_until


def raw_connection(client):
    conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    conn.settimeout(30)
    conn.connect(client.path)
    return conn


def read_line(conn):
    data = b""
    while not data.endswith(b"\n"):
        chunk = conn.recv(1 << 16)
        if not chunk:
            raise ConnectionError(f"closed after {data!r}")
        data += chunk
    return json.loads(data)


def status_request(request_id):
    return json.dumps({"jsonrpc": "2.0", "id": request_id, "method": "program.status"}).encode() + b"\n"


@pytest.mark.parametrize("line, codes, answer_id", [
    (b"{not json", {errors.PARSE_ERROR}, None),
    (b'{"jsonrpc": "2.0", "id": 1, "method": "program.status"', {errors.PARSE_ERROR}, None),
    (b"\xff\xfe{}", {errors.PARSE_ERROR}, None),
    (b"42", {errors.PARSE_ERROR, errors.INVALID_REQUEST}, None),
    (b"[]", {errors.INVALID_REQUEST}, None),
    (b'{"jsonrpc": "2.0", "id": 1}', {errors.INVALID_REQUEST}, 1),
    (b'{"jsonrpc": "1.0", "id": 1, "method": "program.status"}', {errors.INVALID_REQUEST}, 1),
    (b'{"jsonrpc": "2.0", "id": 1, "method": 5}', {errors.INVALID_REQUEST}, 1),
    (b'{"jsonrpc": "2.0", "id": 1, "method": "no.such.method"}', {errors.METHOD_NOT_FOUND}, 1),
    (b'{"jsonrpc": "2.0", "id": "a", "method": "program.status", "params": 5}',
     {errors.INVALID_REQUEST, errors.INVALID_PARAMS}, "a"),
    (b'{"jsonrpc": "2.0", "id": 2, "method": "chip.read", "params": {"address": "x"}}',
     {errors.INVALID_PARAMS}, 2),
])
def test_bad_requests_get_their_error_and_the_connection_stays(client, line, codes, answer_id):
    with raw_connection(client) as conn:
        conn.sendall(line + b"\n")
        answer = read_line(conn)
        assert answer["jsonrpc"] == "2.0"
        assert answer["id"] == answer_id
        assert answer["error"]["code"] in codes, answer
        assert answer["error"]["message"]
        conn.sendall(status_request(3))
        assert "version" in read_line(conn)["result"]


def test_a_notification_gets_no_answer_and_a_batch_one_array(client):
    with raw_connection(client) as conn:
        conn.sendall(b'{"jsonrpc": "2.0", "method": "program.status"}\n' + status_request(7))
        assert read_line(conn)["id"] == 7
        batch = [{"jsonrpc": "2.0", "id": 8, "method": "tool.list"},
                 {"jsonrpc": "2.0", "method": "program.status"},
                 {"jsonrpc": "2.0", "id": 9, "method": "no.such.method"}]
        conn.sendall(json.dumps(batch).encode() + b"\n")
        answers = {a["id"]: a for a in read_line(conn)}
        assert set(answers) == {8, 9}
        assert "tools" in answers[8]["result"]
        assert answers[9]["error"]["code"] == errors.METHOD_NOT_FOUND


def test_a_message_over_one_mebibyte_ends_that_connection_only(client):
    with raw_connection(client) as conn:
        conn.sendall(b'{"jsonrpc": "2.0", "id": 1, "method": "program.status", "params": {"x": "'
                     + b"a" * (1 << 20) + b'"}}\n')
        answer = read_line(conn)
        assert answer["error"]["code"] == errors.INVALID_REQUEST
        assert answer["error"]["message"] == "Message too large"
        assert conn.recv(1) == b""
    assert client.program_status()["version"]


def test_the_client_refuses_to_send_a_message_over_the_limit(client):
    with pytest.raises(ValueError, match="over the program's limit"):
        client.call("settings.set", fields={"x": "a" * (1 << 20)})
    assert client.program_status()["version"]


def test_the_seventeenth_client_is_turned_away(client):
    others = [kvr731.Client(client.path) for _ in range(15)]  # with the fixture's: 16
    try:
        for other in others:
            other.program_status()
        with raw_connection(client) as conn:
            answer = read_line(conn)
            assert answer["error"]["code"] == errors.TOO_MANY_CLIENTS
            assert answer["error"]["message"] == "Too many clients"
            assert conn.recv(1) == b""
    finally:
        for other in others:
            other.close()

    def another_client_served():
        try:
            with kvr731.Client(client.path) as again:
                return again.program_status()["version"]
        except kvr731.Kvr731Error:
            return None  # the program has not seen every close yet

    wait_until(another_client_served, what="a place for another client")
