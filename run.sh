#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kvr731_install_missing

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVR731_TESTS=OFF -DKVR731_BENCH=ON $(kvr731_cmake_launcher) >/dev/null
cmake --build build -j"$(nproc)"

# A configuration tool shows up as a HID device with one of the tools' vendor/product IDs.
tool_attached() {
  local d id vid pid
  for d in /sys/bus/hid/devices/*; do
    [ -e "$d" ] || continue
    id=$(basename "$d")              # bus:VID:PID.instance
    vid=${id:5:4}; pid=${id:10:4}
    case "${vid^^}:${pid^^}" in
      2150:01??|2150:04??|2150:0201|2150:0301|2150:0302|2150:0303|2150:0304|2150:0306|2150:0307|2150:0308|0483:5751|04D8:FE04)
        return 0 ;;
    esac
  done
  return 1
}

# The build registers its own firmware updater; the installed program reads the machine's.
export KVR731_SOFTWARE_INI="${KVR731_SOFTWARE_INI:-$PWD/build/software.ini}"

if [ -z "${KVR731_HID_SOCKET:-}" ] && ! tool_attached; then
  echo "No configuration tool attached: starting with the simulated tool."
  export KVR731_SIMULATOR=1
fi

source scripts/start.sh
kvr731_start build "$@"
