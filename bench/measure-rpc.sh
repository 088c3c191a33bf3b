#!/usr/bin/env bash
# Measures the scripting interface of the release program without windows: kvr731
# --headless on kvr731-toolsim streaming at RATE packets per second (default 1000), then
#  - program.status round trips (p50, p99) while idle and while streaming;
#  - the program's processor time (user + system, /proc/PID/stat) over a window of
#    streaming without a subscriber and with one subscriber of every value, alternated
#    -r times (default 3); the difference is what one subscriber costs.
#
#   bench/measure-rpc.sh [-b build-dir] [-w seconds] [-r runs] [-k block] [RATE]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
window=20
runs=3
block=100
while getopts "b:w:r:k:" opt; do
  case $opt in
    b) build=$(cd "$OPTARG" && pwd) ;;
    w) window=$OPTARG ;;
    r) runs=$OPTARG ;;
    k) block=$OPTARG ;;
    *) echo "usage: $0 [-b build-dir] [-w seconds] [-r runs] [-k block] [rate]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
rate=${1:-1000}

program=$build/src/app/kvr731
toolsim=$build/src/sim/kvr731-toolsim
ctl=$build/src/scripting/kvr731-ctl
client=$build/bench/kvr731-rpc-bench
for f in "$program" "$toolsim" "$ctl" "$client"; do
  [ -x "$f" ] || { echo "$f is missing: build the release build first (cmake --build $build)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
tool=$work/tool.sock
rpc=$work/rpc.sock
interval=$((1000 / rate))
"$toolsim" --interval "$interval" "$tool" >"$work/toolsim.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$tool" ] && break; sleep 0.1; done
KVR731_IPC_NAME=kvr731-rpcbench-$$ KVR731_UPDATE_URL=http://127.0.0.1:9 KVR731_SOFTWARE_INI=$build/software.ini \
  "$program" --headless --tool-socket "$tool" --rpc-socket "$rpc" >"$work/program.out" 2>&1 &
program_pid=$!
pids+=($program_pid)
export KVR731_RPC_SOCKET=$rpc
for _ in $(seq 300); do "$ctl" call program.status >/dev/null 2>&1 && break; sleep 0.1; done

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
ticks_per_s=$(getconf CLK_TCK)
# Processor use of the program over the window, in percent of one core.
measure() {
  local t0 t1 s0 s1
  t0=$(cpu_ticks); s0=$(date +%s.%N)
  sleep "$window"
  t1=$(cpu_ticks); s1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$ticks_per_s" 'BEGIN { printf "%.2f", (b - a) / hz / (e - s) * 100 }'
}

echo "== idle (tool attached, no stream)"
"$client" status "$rpc" 5000
"$ctl" call stream.start >/dev/null
sleep 2
echo "== streaming at $rate packets/s"
"$client" status "$rpc" 5000
without=()
with=()
for run in $(seq "$runs"); do
  without+=("$(measure)")
  "$client" subscribe "$rpc" $((window + 2)) "$block" >"$work/sub.out" &
  sub=$!
  sleep 1
  with+=("$(measure)")
  wait "$sub" || true
  echo "run $run: no subscriber ${without[-1]} %, one subscriber ${with[-1]} % ($(cat "$work/sub.out"))"
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m0=$(median "${without[@]}")
m1=$(median "${with[@]}")
echo "median processor use: no subscriber $m0 %, one subscriber $m1 %, difference $(awk -v a="$m0" -v b="$m1" 'BEGIN { printf "%.2f", b - a }') % of a core"
"$ctl" call program.close >/dev/null || true
