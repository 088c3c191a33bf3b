#!/usr/bin/env bash
# Every path that the README and the scripts name exists: the source folders and files in
# the source tree, build/... (or <build>/...) in the build given. Usage:
#   named-paths-test.sh <source folder> <build folder>
set -uo pipefail
src=$1
build=$2
failures=0

bench_built() { grep -q '^KVR731_BENCH:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; }

# Checks one path as written in file $1.
check() {
  local where=$1 path=$2 target
  path=${path#./}
  case "$path" in
    build-test/*|build-test) return ;;        # the test build is the one checked here
    build/bench*) bench_built || return; target="$build/${path#build/}" ;;
    build) target=$build ;;
    build/*) target="$build/${path#build/}" ;;
    "<build>"/*) target="$build/${path#<build>/}" ;;
    src/*|tests/*|bench/*|packaging/*|resources/*|scripts/*|python/*|examples/*|.ci/*|run.sh|test.sh) target="$src/$path" ;;
    *) return ;;                               # system, installed or relative to another folder
  esac
  if [ ! -e "$target" ]; then
    echo "$where names $path, but $target does not exist" >&2
    failures=$((failures + 1))
  fi
}

while IFS= read -r token; do
  check README.md "$token"
done < <(grep -o '`[^` ]*`' "$src/README.md" | tr -d '`' | grep '/')

for script in run.sh test.sh .ci/run scripts/*.sh; do
  while IFS= read -r word; do
    check "$script" "$word"
  done < <(grep -o '\(\./\)\?\(build\|scripts\|tests\|src\|packaging\)/[A-Za-z0-9_./-]*' "$src/$script")
done

# The programs the README says where to find.
for program in src/sim/kvr731-toolsim src/scripting/kvr731-ctl "dfuwriter/Tolvex DfuWriter" dfuwriter/minver.ini; do
  [ -e "$build/$program" ] || { echo "README names $program, but the build has no $build/$program" >&2; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ] && echo "every named path exists"
exit $((failures > 0))
