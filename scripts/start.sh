#!/usr/bin/env bash
# Starting the program a build made. Sourced by run.sh and by the test that starts the
# program the way run.sh does.

# The program of the build in folder $1, as the build itself recorded its path.
kvr731_program() {
  local build=$1 record program
  record="$build/kvr731.path"
  if [ ! -f "$record" ]; then
    echo "The build in $build has not recorded where it put the program ($record is missing)." >&2
    return 1
  fi
  program=$(<"$record")
  if [ ! -x "$program" ]; then
    echo "The program $program that the build in $build recorded is missing." >&2
    return 1
  fi
  echo "$program"
}

# Starts the program of the build in folder $1 with the remaining arguments, in place of
# this shell. With no display it runs under xvfb-run.
kvr731_start() {
  local build=$1 program
  shift
  program=$(kvr731_program "$build") || return 1
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the program under xvfb-run (nothing will be visible)."
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$@"
  fi
  exec "$program" "$@"
}
