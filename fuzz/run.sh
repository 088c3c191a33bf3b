#!/usr/bin/env bash
# Builds the fuzz targets with clang (in build-fuzz/) and runs each for SECONDS seconds
# (default 60), starting from the checked-in corpus in fuzz/corpus/<target>/ and the
# inputs earlier runs found in build-fuzz/corpus/<target>/.
#
#   fuzz/run.sh [SECONDS] [target ...]
#
# A fault stops that target; its input is kept in build-fuzz/findings/ (add it to
# fuzz/corpus/<target>/ once fixed). Exits non-zero when any target found one.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kvr731_install_missing

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_devlist_reports fuzz_socket_frames fuzz_stream_decoder fuzz_inifile
  fuzz_settings_file fuzz_calibration_file fuzz_version_list fuzz_rpc_requests fuzz_session_reader)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKVR731_FUZZ=ON -DKVR731_TESTS=OFF -DKVR731_BENCH=OFF $(kvr731_cmake_launcher) >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
mkdir -p build-fuzz/findings
failed=()
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target" "fuzz/corpus/$target"
  log=build-fuzz/$target.log
  echo "== $target: ${seconds} s"
  if build-fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-" "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    awk '/stat::number_of_executed_units/ { runs = $2 } /stat::average_exec_per_sec/ { rate = $2 }
         END { printf "   %s runs, %s per second, no fault\n", runs, rate }' "$log"
  else
    echo "   FAULT FOUND, see $log and build-fuzz/findings/"
    grep -m5 -E "ERROR|runtime error|SUMMARY" "$log" | sed 's/^/   /' || true
    failed+=("$target")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "faults found by: ${failed[*]}"; exit 1; }
