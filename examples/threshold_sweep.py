#!/usr/bin/env python3
"""Sweeps "Prox Threshold CH0" over five values and prints channel 0's counts for each.

For each threshold the script sets the field, applies it to the chip (as the Settings
window's Apply does), then takes a number of streamed packets and prints the mean and the
spread (standard deviation) of channel 0's counts.

  PYTHONPATH=python examples/threshold_sweep.py                 # a headless program of its own
  PYTHONPATH=python examples/threshold_sweep.py --connect       # the program already running

Without --connect it starts ``kvr731 --headless --simulator`` ($KVR731_PROGRAM, or
kvr731 on the PATH, or --program). With --connect it uses the running program's tool and
puts the threshold back when done.
"""

import argparse
import statistics

import kvr731

FIELD = "Prox Threshold CH0"


def channel0_counts(client, packets):
    """Channel 0's counts of the next streamed packets."""
    counts = []
    for block in client.stream(values=["counts"], block=min(packets, 100)):
        counts += block["counts"][0]
        if len(counts) >= packets:
            return counts[:packets]


def sweep(client, thresholds, packets):
    status = client.program_status()
    started = not status["streaming"]
    if status["paused"]:
        client.stream_resume()
    elif started:
        client.stream_start()
    (original,) = client.settings_get(names=[FIELD])["fields"]
    print(f"{FIELD:>20}  {'mean':>9}  {'spread':>7}  packets")
    try:
        for threshold in thresholds:
            client.settings_set({FIELD: threshold})
            client.settings_apply()
            counts = channel0_counts(client, packets)
            print(f"{threshold:>20}  {statistics.fmean(counts):9.1f}  {statistics.pstdev(counts):7.2f}  {len(counts)}")
    finally:
        client.settings_set({FIELD: original["value"]})
        client.settings_apply()
        if started:
            client.stream_stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--connect", nargs="?", const="", metavar="SOCKET",
                        help="use the running program (its default socket, or this one)")
    parser.add_argument("--program", help="the kvr731 program to start (default: $KVR731_PROGRAM, else PATH)")
    parser.add_argument("--packets", type=int, default=300, help="packets per threshold (default 300)")
    parser.add_argument("--thresholds", type=lambda s: [int(v) for v in s.split(",")], default=[10, 20, 40, 80, 160],
                        help="comma-separated thresholds (default 10,20,40,80,160)")
    options = parser.parse_args()
    if options.connect is not None:
        client = kvr731.Client(options.connect or None)
    else:
        client = kvr731.Client.spawn(program=options.program)
    with client:
        sweep(client, options.thresholds, options.packets)


if __name__ == "__main__":
    main()
