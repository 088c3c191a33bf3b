#!/usr/bin/env python3
"""Measures the scripting interface of a release program, headless, through the Python client.

  bench/rpc-bench.py [-b build-dir] [--calls N] [--seconds S] [--rate R] [--window W]

1. program.status round trip: p50, p99 and the worst of N calls (default 10,000) while the
   tool is attached and idle, and again while it streams.
2. The stream: kvr731-toolsim in its own process reads R packets per second (default
   1,000); one subscriber takes every value in blocks of 100 for S seconds (default 60) and
   checks that the blocks' counters run on without a gap and that none reports missed
   packets; at the end, packets the tool sent against those the program handled and the
   gaps it saw in the tool's counter.
3. The program's processor time (user + system, /proc/PID/stat) while it streams: W seconds
   (default 20) without a subscriber, the S seconds with one, W seconds without again; the
   subscriber's cost is the difference, in % of one core.
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))

import kvr731  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
VALUES = ["counts", "ltas", "deltas", "flags", "events", "wheel_angle"]


def cpu_seconds(pid):
    """User plus system time of a process so far, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def percentile(sorted_values, p):
    return sorted_values[min(len(sorted_values) - 1, int(round(p / 100 * (len(sorted_values) - 1))))]


def round_trips(client, calls):
    """p50, p99 and the worst program.status round trip, in microseconds."""
    for _ in range(200):
        client.program_status()
    times = []
    for _ in range(calls):
        t0 = time.perf_counter_ns()
        client.program_status()
        times.append((time.perf_counter_ns() - t0) / 1000)
    times.sort()
    return percentile(times, 50), percentile(times, 99), times[-1]


def idle_cpu(pid, seconds):
    t0, c0 = time.monotonic(), cpu_seconds(pid)
    time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0)


def soak(client, pid, seconds):
    """Subscribes for the given time; returns the figures of the blocks and the CPU use."""
    packets = missed = gaps = blocks = 0
    expected = None
    first_time = last_time = None
    t0, c0 = time.monotonic(), cpu_seconds(pid)
    next_progress = t0 + 10
    for block in client.stream(values=VALUES, block=100, timeout=10):
        if expected is not None and block["first_counter"] != expected:
            gaps += 1
            print(f"  gap: counter {block['first_counter']}, expected {expected}", flush=True)
        expected = block["first_counter"] + block["count"]
        packets += block["count"]
        missed += block["missed"]
        blocks += 1
        first_time = first_time or block["host_time_us"]
        last_time = block["host_time_us"]
        now = time.monotonic()
        if now >= next_progress:
            print(f"  {now - t0:4.0f} s: {packets} packets in {blocks} blocks, missed {missed}", flush=True)
            next_progress += 10
        if now - t0 >= seconds:
            break
    cpu = 100 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0)
    rate = (packets - block["count"]) / ((last_time - first_time) / 1e6) if last_time > first_time else 0
    return {"packets": packets, "blocks": blocks, "missed": missed, "gaps": gaps, "rate": rate, "cpu": cpu}


def private_environment(folder):
    env = {"KVR731_PACKET_REPORT": "1", "KVR731_UPDATE_URL": "http://127.0.0.1:9"}
    for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        env[name] = os.path.join(folder, name.lower())
        os.makedirs(env[name], mode=0o700)
    return env


def last_number(path, label):
    found = re.findall(rf"{label} (\d+)", open(path, errors="replace").read())
    return int(found[-1]) if found else None


def wait_for(what, condition, timeout=30):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            sys.exit(f"rpc-bench: {what} not reached within {timeout} s")
        time.sleep(0.05)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-b", "--build", default=os.path.join(here, "..", "build"), help="release build folder")
    parser.add_argument("--calls", type=int, default=10000)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--rate", type=int, default=1000, help="packets per second, at most 1000")
    parser.add_argument("--window", type=float, default=20)
    options = parser.parse_args()
    program = os.path.join(options.build, "src", "app", "kvr731")
    toolsim = os.path.join(options.build, "src", "sim", "kvr731-toolsim")
    for path in (program, toolsim):
        if not os.access(path, os.X_OK):
            sys.exit(f"rpc-bench: {path} is missing: build the release build first (./run.sh)")

    with tempfile.TemporaryDirectory(prefix="kvr731-bench-") as work:
        tool_socket = os.path.join(work, "tool.sock")
        toolsim_out = os.path.join(work, "toolsim.out")
        program_out = os.path.join(work, "program.out")
        with open(toolsim_out, "w") as out:
            tool = subprocess.Popen([toolsim, "--interval", str(1000 // options.rate), tool_socket],
                                    stdout=out, stderr=subprocess.STDOUT)
        try:
            wait_for("the tool socket", lambda: os.path.exists(tool_socket))
            client = kvr731.Client.spawn(simulator=False, program=program, args=["--tool-socket", tool_socket],
                                         env=private_environment(work), output=program_out)
            with client:
                pid = client.process.pid
                wait_for("a selected tool", lambda: client.program_status()["selected_tool"])
                print(f"load before: {open('/proc/loadavg').read().split()[:3]}")
                p50, p99, worst = round_trips(client, options.calls)
                print(f"program.status, idle, {options.calls} calls: p50 {p50:.0f} us, p99 {p99:.0f} us, "
                      f"worst {worst:.0f} us", flush=True)

                client.stream_start()
                wait_for("the chip streaming", lambda: client.program_status()["chip"])
                time.sleep(2)
                p50, p99, worst = round_trips(client, options.calls)
                print(f"program.status, streaming {options.rate}/s, {options.calls} calls: p50 {p50:.0f} us, "
                      f"p99 {p99:.0f} us, worst {worst:.0f} us", flush=True)

                before = idle_cpu(pid, options.window)
                print(f"CPU streaming, no subscriber, {options.window:g} s: {before:.2f} % of a core", flush=True)
                print(f"one subscriber, every value, blocks of 100, {options.seconds:g} s:", flush=True)
                figures = soak(client, pid, options.seconds)
                after = idle_cpu(pid, options.window)
                print(f"CPU streaming, no subscriber again, {options.window:g} s: {after:.2f} % of a core")
                print(f"received {figures['packets']} packets in {figures['blocks']} blocks at "
                      f"{figures['rate']:.1f} packets/s; missed {figures['missed']}, counter gaps {figures['gaps']}")
                print(f"CPU with one subscriber: {figures['cpu']:.2f} % of a core; the subscriber's share: "
                      f"{figures['cpu'] - (before + after) / 2:.2f} % of a core")
                client.stream_stop()
        finally:
            tool.send_signal(signal.SIGTERM)
            tool.wait(10)
        sent = last_number(toolsim_out, "packets sent")
        handled = last_number(program_out, "packets handled")
        stream_gaps = last_number(program_out, "stream gaps")
        print(f"tool sent {sent} packets, the program handled {handled}, gaps in the tool's counter {stream_gaps}")
        print(f"load after: {open('/proc/loadavg').read().split()[:3]}")
        ok = figures["missed"] == 0 and figures["gaps"] == 0 and stream_gaps == 0
        print("none missed" if ok else "PACKETS WERE MISSED")
        return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
