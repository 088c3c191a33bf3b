"""The wheel calibration run from a script, on the simulated wheel turned by the script."""

import threading

import pytest

import kvr731
from kvr731 import errors


def test_calibration_needs_the_stream(stopped):
    with pytest.raises(kvr731.Kvr731Error) as error:
        stopped.calibration_start(timeout=30)
    assert error.value.code == errors.WRONG_STATE


def test_calibration_on_the_turning_wheel_reports_progress_and_completes(streaming):
    client = streaming
    progress = []
    client.simulator_wheel(360)
    try:
        with kvr731.Client(client.path) as other:
            outcome = {}
            run = threading.Thread(target=lambda: outcome.update(
                client.calibration_start(on_progress=progress.append, timeout=120)))
            run.start()
            while run.is_alive() and not progress:
                run.join(0.05)
            if run.is_alive():
                with pytest.raises(kvr731.Kvr731Error) as busy:
                    other.calibration_start(timeout=30)
                assert busy.value.code == errors.BUSY
            run.join(120)
            with pytest.raises(kvr731.CallTimeout):  # the notes go to the caller only
                other.next_notification("calibration.progress", timeout=0.2)
    finally:
        client.simulator_wheel(0)
    assert outcome == {"ok": True, "message": "Calibration completed!"}
    percents = [p["percent"] for p in progress]
    assert percents and percents == sorted(percents) and all(0 <= p <= 100 for p in percents)


@pytest.mark.parametrize("speed", [721, -721, "fast"])
def test_wheel_speed_out_of_range(client, speed):
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.simulator_wheel(speed)
    assert error.value.code == errors.INVALID_PARAMS
