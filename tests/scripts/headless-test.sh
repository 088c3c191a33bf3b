#!/usr/bin/env bash
# The program without a display, as a test rig for scripts: `kvr731 --headless
# --simulator` comes up with no DISPLAY, serves its socket (mode 0600 in a private default
# folder), streams on a call of kvr731-ctl, answers a bad call with an error and exit code
# 1, and ends on SIGTERM with the app-state file and the session log written. A second
# program on the same socket is refused.
# Usage:
#   headless-test.sh <build folder> <kvr731-ctl>
set -uo pipefail
build=$1
ctl=$2

source "$(dirname "$0")/program-rig.sh" headless-test
unset KVR731_RPC_SOCKET DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

"$build/src/app/kvr731" --headless --simulator >"$work/out.txt" 2>&1 &
pid=$!
socket="$XDG_RUNTIME_DIR/kvr731/rpc.sock"
for _ in $(seq 300); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || fail "no socket at $socket"
[ "$(stat -c %a "$socket")" = 600 ] || fail "socket mode $(stat -c %a "$socket")"
[ "$(stat -c %a "$XDG_RUNTIME_DIR/kvr731")" = 700 ] || fail "folder mode $(stat -c %a "$XDG_RUNTIME_DIR/kvr731")"

for _ in $(seq 100); do
  "$ctl" call program.status 2>/dev/null | grep -q '"serial": "SIM' && break
  sleep 0.1
done
"$ctl" call stream.start | grep -q '"streaming": true' || fail "stream.start did not stream"
"$ctl" call program.status | grep -q '"i2c_address": 68' || fail "no chip address after start"
"$ctl" call settings.set '{"fields": {"Nope": 1}}' 2>"$work/err.txt"
[ $? -eq 1 ] || fail "a bad call did not exit 1"
grep -q "error -32602" "$work/err.txt" || fail "bad call: $(cat "$work/err.txt")"

"$build/src/app/kvr731" --headless --simulator >"$work/second.txt" 2>&1
[ $? -eq 1 ] || fail "a second program on the same socket did not end with 1"
grep -q "another program serves" "$work/second.txt" || fail "second program: $(cat "$work/second.txt")"

kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running 10 s after SIGTERM"
wait "$pid"
code=$?
pid=
[ $code -eq 0 ] || fail "exit code $code after SIGTERM"
[ -f "$XDG_DATA_HOME/Tolvex/KVR731/TolvexKVR731.ini" ] || fail "no app-state file"
grep -q "Device streaming started" "$XDG_DATA_HOME/Tolvex/KVR731/messages.log" || fail "the session log misses the start"
[ -e "$socket" ] && fail "the socket was left behind"
echo "headless program served, streamed and closed on SIGTERM"
