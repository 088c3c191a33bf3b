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


def test_a_call_that_timed_out_leaves_its_late_answer_behind(streaming):
    client = streaming
    client.simulator_wheel(0)  # a calibration waits for the wheel to turn
    with pytest.raises(kvr731.CallTimeout, match="calibration.start"):
        client.calibration_start(timeout=1)
    # Stop cuts the calibration short; its late answer must not pass for Stop's.
    assert client.stream_stop() == {"streaming": False, "paused": False}
    assert client.program_status()["streaming"] is False


def test_a_calibration_cut_short_by_stop_answers(streaming):
    client = streaming
    client.simulator_wheel(0)  # the run waits for a turn that never comes
    outcome = {}

    def calibrate():
        try:
            outcome["result"] = client.calibration_start(
                on_progress=lambda p: outcome.setdefault("progress", p), timeout=15)
        except (kvr731.Kvr731Error, kvr731.CallTimeout) as e:
            outcome["error"] = e

    run = threading.Thread(target=calibrate)
    run.start()
    with kvr731.Client(client.path) as other:
        while run.is_alive() and "progress" not in outcome:
            run.join(0.05)
        other.stream_stop()
    run.join()
    error = outcome.get("error")
    assert isinstance(error, kvr731.Kvr731Error), f"after Stop cut it short, calibration.start gave {outcome}"
    assert error.code == errors.WRONG_STATE
