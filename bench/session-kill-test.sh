#!/usr/bin/env bash
# Kills a session recording with SIGKILL at random moments and checks that each file
# still plays up to a record boundary (only a last record cut short is allowed).
#
#   bench/session-kill-test.sh [runs] [rate]      (defaults: 100 runs, 1000 packets/s)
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
for ((i = 1; i <= runs; i++)); do
  file=$dir/run$i.kvrsession
  "$probe" record "$file" "$rate" &
  pid=$!
  # 20 to 600 ms of recording.
  sleep "0.$(printf '%03d' $((20 + RANDOM % 580)))"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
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
echo "$runs kills at $rate packets/s: $boundary ended on a record boundary, $cut with the last record cut short, $failed unreadable"
[ "$failed" -eq 0 ]
