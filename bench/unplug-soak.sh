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

rig_args=(-b "$build" "$cycles")
source "$(dirname "$0")/live-rig.sh"
plugged() { grep -c -E "^kvr731-toolsim: (unplugged|plugged in)" "$work/toolsim.out" || true; }
start_programs 5 soak

started=0
rss_first=
echo "cycle  starts  rss MB"
for cycle in $(seq "$cycles"); do
  for _ in $(seq 200); do
    [ "$(ask start)" = 1 ] && { started=$((started + 1)); break; }
    kill -0 "$program_pid" 2>/dev/null || { echo "the program died in cycle $cycle" >&2; exit 1; }
    sleep 0.1
  done
  sleep 3 # the start sequence, then streaming
  n=$(plugged)
  kill -USR2 "$toolsim_pid"
  for _ in $(seq 100); do [ "$(plugged)" -gt "$n" ] && break; sleep 0.05; done
  sleep 0.2
  n=$(plugged)
  kill -USR2 "$toolsim_pid"
  for _ in $(seq 100); do [ "$(plugged)" -gt "$n" ] && break; sleep 0.05; done
  [ "$(ask status)" = 1 ] || { echo "the program stopped answering in cycle $cycle" >&2; exit 1; }
  [ -z "$rss_first" ] && rss_first=$(rss_kb "$program_pid")
  if [ $((cycle % 50)) -eq 0 ] || [ "$cycle" -eq "$cycles" ]; then
    printf '%5d %7d %7d\n' "$cycle" "$started" "$(( $(rss_kb "$program_pid") / 1024 ))"
  fi
done
rss_last=$(rss_kb "$program_pid")
ask close >/dev/null
wait "$program_pid" || true
program_pid=
echo "cycles $cycles, Starts that took $started, resident size after the first cycle $((rss_first / 1024)) MB, at the end $((rss_last / 1024)) MB"
grep "packets handled" "$work/program.out" || true
[ "$started" -eq "$cycles" ]
