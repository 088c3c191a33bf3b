#!/usr/bin/env bash
# Kills a session recording with SIGKILL at random moments and checks that each file
# still plays up to a record boundary (only a last record cut short is allowed).
#
#   bench/session-kill-test.sh [runs] [rate]      (defaults: 100 runs, 1000 packets/s; 0: as fast as possible)
#
# Uses build/bench/kvr731-session-probe (built by ./run.sh or the release build).
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100}
rate=${2:-1000}
probe=${PROBE:-build/bench/kvr731-session-probe}
[ -x "$probe" ] || { echo "no $probe: build the release build first" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
boundary=0
cut=0
early=0
for ((i = 1; i <= runs; i++)); do
  file=$dir/run$i.kvrsession
  "$probe" record "$file" "$rate" &
  pid=$!
  # 100 to 900 ms of recording.
  sleep "0.$(printf '%03d' $((100 + RANDOM % 800)))"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  # Killed while still starting (a loaded machine): no file was made, nothing to read.
  if [ ! -e "$file" ]; then
    early=$((early + 1))
    continue
  fi
  if result=$("$probe" check "$file"); then
    case $result in
      *boundary*) boundary=$((boundary + 1)) ;;
      *) cut=$((cut + 1)) ;;
    esac
  else
    failed=$((failed + 1))
    echo "run $i: $result" >&2
  fi
  rm -f "$file"
done
echo "$runs kills at $rate packets/s: $boundary ended on a record boundary, $cut with the last record cut short, $failed unreadable, $early before the file was made"
[ "$failed" -eq 0 ]
