#!/usr/bin/env bash
# Measures the release program the way a user's machine sees it: kvr731 with its main
# window on an X server (Xvfb), kvr731-toolsim in its own process on the tool socket at
# a chosen stream rate, Start pressed from outside with kvr731-ctl, then the processor
# time (user + system, from /proc) and resident size of the kvr731 process over a window
# of streaming, the packets the tool sent against those the program handled (up to a
# frame of packets, still waiting for the next frame when the program closes, is never
# handled), and the gaps the program saw in the tool's packet counter.
#
#   bench/measure-live.sh [-b build-dir] [-s] [-w seconds] [-r runs] [rate ...]
#
# -s opens the scope window (kvr731-ctl scope) once the stream has started, so it draws
# through the whole window of measurement.
#
# A rate is packets per second (0 = not streaming, the program idle with a tool attached);
# the default rates are 0 100 1000. Each rate is measured -r times (default 3) in a fresh
# program. Prints one line per run and the median processor use per rate.
#
# BENCH_PERF=folder records each window with perf (perf-RATE-RUN.data in that folder) to
# see where the time goes: perf report -i folder/perf-100-1.data
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
window=20
runs=3
scope=
while getopts "b:sw:r:" opt; do
  case $opt in
    b) build=$(cd "$OPTARG" && pwd) ;;
    s) scope=1 ;;
    w) window=$OPTARG ;;
    r) runs=$OPTARG ;;
    *) echo "usage: $0 [-b build-dir] [-s] [-w seconds] [-r runs] [rate ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
rates=("$@")
[ ${#rates[@]} -eq 0 ] && rates=(0 100 1000)

rig_args=(-b "$build" ${scope:+-s} -w "$window" -r "$runs" "${rates[@]}")
source "$(dirname "$0")/live-rig.sh"

ticks_per_second=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks (fields 14 and 15 after the command name).
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

measure() {
  local rate=$1 run=$2
  local interval=0
  [ "$rate" -gt 0 ] && interval=$((1000 / rate))
  start_programs "$interval" "$run-$rate"

  if [ "$rate" -gt 0 ]; then
    # Start is enabled once the tool is chosen and its firmware judged.
    local started=
    for _ in $(seq 300); do
      [ "$(ask start)" = 1 ] && { started=1; break; }
      sleep 0.1
    done
    [ -n "$started" ] || { echo "rate $rate run $run: Start never became available" >&2; return 1; }
  fi
  if [ -n "$scope" ] && [ "$(ask scope)" != 1 ]; then
    echo "rate $rate run $run: the scope window did not open" >&2
    return 1
  fi
  sleep 3 # start-up sequence and first paints

  local t0 r0 t1 r1
  t0=$(cpu_ticks "$program_pid"); r0=$(rss_kb "$program_pid")
  if [ -n "${BENCH_PERF:-}" ]; then
    mkdir -p "$BENCH_PERF"
    perf record -q -F ${BENCH_PERF_HZ:-999} --call-graph ${BENCH_PERF_CG:-fp} -p "$program_pid" -o "$BENCH_PERF/perf-$rate-$run.data" -- sleep "$window" >/dev/null 2>&1
  else
    sleep "$window"
  fi
  t1=$(cpu_ticks "$program_pid"); r1=$(rss_kb "$program_pid")

  ask close >/dev/null
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$program_pid" || true
  program_pid=
  kill -TERM "$toolsim_pid"; wait "$toolsim_pid" || true
  toolsim_pid=

  local sent handled gaps
  sent=$(awk '/packets sent/ { n = $NF } END { print n + 0 }' "$work/toolsim.out")
  handled=$(awk '/packets handled/ { n = $NF } END { print n + 0 }' "$work/program.out")
  gaps=$(awk '/stream gaps/ { n = $NF } END { print n + 0 }' "$work/program.out")
  local cpu
  cpu=$(awk -v d=$((t1 - t0)) -v hz="$ticks_per_second" -v w="$window" 'BEGIN { printf "%.2f", 100 * d / hz / w }')
  printf '%6s %3s %8s %9s %9s %10s %10s %5s\n' "$rate" "$run" "$cpu" "$((r0 / 1024))" "$((r1 / 1024))" "$sent" "$handled" "$gaps"
  echo "$rate $cpu" >>"$work/results"
}

echo "window ${window} s, ${runs} run(s) per rate${scope:+, scope window open}, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%6s %3s %8s %9s %9s %10s %10s %5s\n' rate run "cpu %" "rss0 MB" "rss1 MB" sent handled gaps
for rate in "${rates[@]}"; do
  for run in $(seq "$runs"); do
    measure "$rate" "$run"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median processor use of one core, per rate:"
sort -k1,1n -k2,2n "$work/results" | awk '
  { v[$1, ++n[$1]] = $2 }
  END { for (r in n) printf "  %6s packets/s: %s %%\n", r, v[r, int((n[r] + 1) / 2)] }' | sort -k1,1n
