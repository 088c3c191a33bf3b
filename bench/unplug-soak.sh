#!/usr/bin/env bash
# The unplug soak on the release program: kvr731 under Xvfb streams from kvr731-toolsim
# in its own process, whose tool is pulled off the socket and plugged back in CYCLES
# times (default 500); after each plug-in Start is pressed from outside. Reports whether
# the program stayed alive and answering, how many Starts took, and its resident size at
# the beginning and the end. (The test build's UnplugSoak test counts the loss messages;
# KVR731_SOAK_CYCLES=500 runs it as long.)
#
#   bench/unplug-soak.sh [-b build-dir] [CYCLES]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
while getopts "b:" opt; do
  case $opt in
    b) build=$(cd "$OPTARG" && pwd) ;;
    *) echo "usage: $0 [-b build-dir] [cycles]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
cycles=${1:-500}

program=$build/src/app/kvr731
toolsim=$build/src/sim/kvr731-toolsim
ctl=$build/src/app/kvr731-ctl
for f in "$program" "$toolsim" "$ctl"; do
  [ -x "$f" ] || { echo "$f is missing: build the release build first" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" -b "$build" "$cycles"
fi

work=$(mktemp -d)
toolsim_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$toolsim_pid" ] && kill "$toolsim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
ipc=kvr731-soak-$$
socket=$work/tool.sock
ask() { KVR731_IPC_NAME=$ipc timeout 10 "$ctl" "$1" 2>/dev/null || true; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status"; }
plugged() { grep -c -E "^kvr731-toolsim: (unplugged|plugged in)" "$work/toolsim.out" || true; }

"$toolsim" --interval 5 "$socket" >"$work/toolsim.out" 2>&1 &
toolsim_pid=$!
for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
KVR731_HID_SOCKET=$socket KVR731_IPC_NAME=$ipc KVR731_PACKET_REPORT=1 \
  KVR731_SOFTWARE_INI=$build/software.ini "$program" >"$work/program.out" 2>&1 &
program_pid=$!
for _ in $(seq 300); do [ "$(ask status)" = 1 ] && break; sleep 0.1; done

started=0
rss_first=
echo "cycle  starts  rss MB"
for cycle in $(seq "$cycles"); do
  for _ in $(seq 200); do
    [ "$(ask start)" = 1 ] && { started=$((started + 1)); break; }
    kill -0 "$program_pid" 2>/dev/null || { echo "the program died in cycle $cycle" >&2; exit 1; }
    sleep 0.1
  done
  sleep 0.5 # streaming
  n=$(plugged)
  kill -USR2 "$toolsim_pid"
  for _ in $(seq 100); do [ "$(plugged)" -gt "$n" ] && break; sleep 0.05; done
  sleep 0.2
  n=$(plugged)
  kill -USR2 "$toolsim_pid"
  for _ in $(seq 100); do [ "$(plugged)" -gt "$n" ] && break; sleep 0.05; done
  [ "$(ask status)" = 1 ] || { echo "the program stopped answering in cycle $cycle" >&2; exit 1; }
  [ -z "$rss_first" ] && rss_first=$(rss_kb)
  if [ $((cycle % 50)) -eq 0 ] || [ "$cycle" -eq "$cycles" ]; then
    printf '%5d %7d %7d\n' "$cycle" "$started" "$(( $(rss_kb) / 1024 ))"
  fi
done
rss_last=$(rss_kb)
ask close >/dev/null
wait "$program_pid" || true
program_pid=
echo "cycles $cycles, Starts that took $started, resident size after the first cycle $((rss_first / 1024)) MB, at the end $((rss_last / 1024)) MB"
grep "packets handled" "$work/program.out" || true
[ "$started" -eq "$cycles" ]
