"""The stream subscription: blocks of consecutive packets, none missed at the simulator's rate."""

import itertools

import pytest

import kvr731
from kvr731 import errors

ALL_VALUES = ["counts", "ltas", "deltas", "flags", "events", "wheel_angle"]


def take(client, count, **subscription):
    return list(itertools.islice(client.stream(**subscription), count))


def assert_consecutive(blocks, size):
    for block in blocks:
        assert block["count"] == size and block["missed"] == 0, block
    for earlier, later in zip(blocks, blocks[1:]):
        assert later["first_counter"] == earlier["first_counter"] + earlier["count"], (earlier, later)
        assert later["host_time_us"] > earlier["host_time_us"]


def test_a_gap_in_the_counter_is_always_reported_as_missed(stopped):
    """Subscribed from before the start, through the start-up read and an applied setting."""
    client = stopped
    blocks = client.stream(values=["counts"], block=5)
    client.stream_start()
    try:
        taken = [next(blocks) for _ in range(20)]
        client.settings_set({"Prox Threshold CH0": 30})
        client.settings_apply()
        taken += [next(blocks) for _ in range(20)]
    finally:
        blocks.close()
    for earlier, later in zip(taken, taken[1:]):
        gap = later["first_counter"] - (earlier["first_counter"] + earlier["count"])
        assert gap == later["missed"], (earlier["first_counter"], later["first_counter"], later["missed"])


def test_blocks_carry_every_value_asked_for(streaming):
    blocks = take(streaming, 4, values=ALL_VALUES, block=25)
    assert_consecutive(blocks, 25)
    for block in blocks:
        for name in ("counts", "ltas", "deltas"):
            assert block[name] and all(len(channel) == 25 for channel in block[name]), name
        for name in ("flags", "events", "wheel_angle"):
            assert len(block[name]) == 25, name
        assert all(0 <= angle <= 360 for angle in block["wheel_angle"])
        assert set(block) - {"subscription"} == {"first_counter", "host_time_us", "count", "missed", *ALL_VALUES}


def test_two_subscribers_each_get_every_packet(streaming):
    with kvr731.Client(streaming.path) as other:
        others = other.stream(values=["counts"], block=10)
        ours = streaming.stream(values=["flags"], block=30)
        theirs_blocks = [next(others) for _ in range(12)]
        our_blocks = [next(ours) for _ in range(4)]
        others.close()
        ours.close()
    assert_consecutive(theirs_blocks, 10)
    assert_consecutive(our_blocks, 30)
    assert "flags" not in theirs_blocks[0] and "counts" not in our_blocks[0]


def test_a_loop_that_ends_unsubscribes(streaming):
    for _ in streaming.stream(values=["counts"], block=5):
        break
    streaming.program_status()
    with pytest.raises(kvr731.CallTimeout):
        streaming.next_notification("stream.block", timeout=0.5)


def test_blocks_wait_while_paused_and_go_on_after(streaming):
    blocks = streaming.stream(values=["counts"], block=10)
    first = next(blocks)
    streaming.stream_pause()
    streaming.stream_resume()
    after = next(blocks)
    blocks.close()
    assert after["first_counter"] > first["first_counter"]


@pytest.mark.parametrize("params", [
    {"values": ["counts"], "block": 0},
    {"values": ["counts"], "block": 10001},
    {"values": ["counts"], "block": "100"},
    {"values": ["no_such_value"], "block": 100},
    {"values": [], "block": 100},
    {"values": "counts", "block": 100},
])
def test_bad_subscriptions(client, params):
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.call("stream.subscribe", **params)
    assert error.value.code == errors.INVALID_PARAMS


@pytest.mark.parametrize("subscription", [987654, -1, "1"])
def test_ending_a_subscription_that_is_not_there(client, subscription):
    with pytest.raises(kvr731.Kvr731Error) as error:
        client.stream_unsubscribe(subscription)
    assert error.value.code == errors.INVALID_PARAMS
