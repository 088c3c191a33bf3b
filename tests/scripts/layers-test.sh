#!/usr/bin/env bash
# The floors of the program run one way: a folder never includes a folder above it.
#   core/platform <- link <- sim, settings, calibration, scope, logging, update <- app
# (widgets and dialogs serve every window and sit below the app too). Usage:
#   layers-test.sh <source folder>
set -uo pipefail
src=$1/src
failures=0

# Folder, then the folders it must not include.
rules=(
  "link:sim settings calibration scope logging update dialogs app"
  "sim:settings calibration scope logging update app"
  "settings:sim calibration scope logging update app"
  "calibration:app"
  "scope:app"
  "logging:app"
  "update:app"
  "widgets:link sim settings calibration scope logging update dialogs app"
  "dialogs:app"
)
for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  [ -d "$src/$folder" ] || continue
  for above in ${rule#*:}; do
    while IFS= read -r hit; do
      echo "$hit: $folder/ includes $above/, a floor above it" >&2
      failures=$((failures + 1))
    done < <(grep -rn "#include \"$above/" "$src/$folder" --include='*.h' --include='*.cpp' | sed "s|^$src/||")
  done
done
[ "$failures" -eq 0 ] && echo "every include goes down or sideways"
exit $((failures > 0))
