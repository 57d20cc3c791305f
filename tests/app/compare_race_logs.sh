#!/usr/bin/env bash
# Replays one shipped level's reference races and fails on any difference from the kept logs.
#   compare_race_logs.sh BINARY LEVEL
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
binary="$1"; level="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$root/scripts/race-logs" "$binary" "$out" "$level"
status=0
for mode in idle autopilot; do
  name="Level$level-$mode.log"
  if ! diff -u "$root/tests/app/race_logs/$name" "$out/$name"; then
    echo "$name differs from the kept log; if the race is meant to change, run scripts/race-logs --update" >&2
    status=1
  fi
done
exit $status
