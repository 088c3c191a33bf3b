# Shared by the scripts that run the release program against kvr731-toolsim: sourced
# after $build is set and the options are read. Finds the three programs, starts an X
# server of our own (xvfb-run, re-running the script with "$@") unless there is one,
# makes a work folder and ends both programs and the folder on exit (KEEP=1 keeps it).
# BENCH_WRAPPER runs the program under another, e.g. BENCH_WRAPPER="heaptrack -o /tmp/soak"
# (sizes and CPU are then those of the wrapper's process).

program=$build/src/app/kvr731
toolsim=$build/src/sim/kvr731-toolsim
ctl=$build/src/scripting/kvr731-ctl
for f in "$program" "$toolsim" "$ctl"; do
  [ -x "$f" ] || { echo "$f is missing: build the release build first (./run.sh or cmake --build $build)" >&2; exit 1; }
done

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "${rig_args[@]}"
fi

work=$(mktemp -d)
toolsim_pid=
program_pid=
rig_cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$toolsim_pid" ] && kill "$toolsim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap rig_cleanup EXIT

# Resident size of a process in kB.
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# Asks the running program (socket name $ipc); prints its answer or nothing.
ask() { KVR731_IPC_NAME=$ipc timeout 10 "$ctl" "$1" 2>/dev/null || true; }

# Starts kvr731-toolsim reading every $1 ms and the program on it, with a home of their
# own named $2, and waits until the program answers. Sets ipc, the pids and the outputs
# $work/toolsim.out and $work/program.out (the program reports its packets at close).
start_programs() {
  ipc=kvr731-bench-$$-$2
  local socket=$work/tool-$2.sock
  export HOME=$work/home-$2 XDG_DATA_HOME=$work/home-$2/data XDG_CONFIG_HOME=$work/home-$2/config
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
  "$toolsim" --interval "$1" "$socket" >"$work/toolsim.out" 2>&1 &
  toolsim_pid=$!
  for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
  # The automatic update check asks loopback, where nothing answers.
  KVR731_HID_SOCKET=$socket KVR731_IPC_NAME=$ipc KVR731_PACKET_REPORT=1 KVR731_UPDATE_URL=${KVR731_UPDATE_URL:-http://127.0.0.1:9} \
    KVR731_SOFTWARE_INI=$build/software.ini ${BENCH_WRAPPER:-} "$program" >"$work/program.out" 2>&1 &
  program_pid=$!
  for _ in $(seq 300); do [ "$(ask status)" = 1 ] && break; sleep 0.1; done
}
