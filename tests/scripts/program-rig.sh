# Sourced by the tests that start the whole program: a private work folder removed at the
# end (with the program, if it still runs), private data, configuration and runtime
# folders, a message-server name of the test's own, the build's software registry, and an
# update server that is never there. Expects $build; sets $work and $pid, and fail().
#   source program-rig.sh <test name>
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- program output:" >&2
  cat "$work/out.txt" >&2
  exit 1
}

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
export KVR731_IPC_NAME="kvr731-$1-$$"
export KVR731_SOFTWARE_INI="$build/software.ini"
# The automatic update check at the first activation asks a server that is never there.
export KVR731_UPDATE_URL="http://127.0.0.1:9"
