#!/usr/bin/env bash
# Starts the program the way run.sh does (the same start function, the path the build
# recorded, xvfb-run when there is no display, so no window manager activates anything),
# with no tool and a fresh local data folder. It must come up, write the session log, create
# the app-state file at its first showing (only the first activation writes [MainForm]
# Width into a new file; a tool would have written [CTTool] before), and close on request.
# Usage:
#   start-program-test.sh <source folder> <build folder> <kvr731-ctl>
set -uo pipefail
src=$1
build=$2
ctl=$3

source "$(dirname "$0")/program-rig.sh" start-test
export KVR731_HID_SOCKET="$work/no-tools.sock"
unset KVR731_SIMULATOR DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# On a real X server the D-Bus library keeps memory to the end; its leak reports only match
# the suppressions with full stacks.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0"

source "$src/scripts/start.sh"
(kvr731_start "$build") >"$work/out.txt" 2>&1 &
pid=$!

state="$XDG_DATA_HOME/Tolvex/KVR731/TolvexKVR731.ini"
log="$XDG_DATA_HOME/Tolvex/KVR731/messages.log"

# A slow machine may take long to start a sanitizer build; the wait only bounds a hang.
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "the program ended on its own (exit $?)"; }
  grep -qs '^Width=' "$state" && [ -s "$log" ] && break
  sleep 0.2
done
grep -qs '^Width=' "$state" || fail "no app-state file $state with [MainForm] Width after the window was shown"
[ -s "$log" ] || fail "no session log $log after the window was shown"

answer=$("$ctl" close) || fail "the program did not take the close request"
[ "$answer" = 2 ] || fail "close answered $answer, not 2"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
grep -q '^Hints=' "$state" || fail "closing did not write the app-state file"
echo "started, wrote $(wc -l <"$log") session log line(s) and the app-state file, closed"
