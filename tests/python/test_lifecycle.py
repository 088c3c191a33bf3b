"""A spawned program's end: program.close and SIGTERM both leave its state and session log."""

import signal

import pytest

import kvr731
from rig import CALL_TIMEOUT, START_TIMEOUT, private_environment


@pytest.mark.parametrize("ending", ["program.close", "SIGTERM"])
def test_the_program_ends_with_its_files_written(tmp_path, ending):
    env = private_environment(tmp_path)
    client = kvr731.Client.spawn(env=env, timeout=CALL_TIMEOUT, start_timeout=START_TIMEOUT)
    try:
        if ending == "SIGTERM":
            client.process.send_signal(signal.SIGTERM)
            code = client.process.wait(60)
        else:
            code = client.close()
        output = client.program_output()
    finally:
        client.close()
    assert code == 0, output
    folder = tmp_path / "data" / "Tolvex" / "KVR731"
    assert (folder / "TolvexKVR731.ini").stat().st_size > 0
    assert (folder / "messages.log").stat().st_size > 0
