#!/usr/bin/env bash
# Runs every scenario (*.scn) of a directory with GNU parallel, each run on its
# own (zel-run gives it a temporary ZEL_HOME and free ports), then scores all
# recordings into one table: OUT/scores.tsv and OUT/scores.json.
#   scripts/run-batch.sh [-j JOBS] [--out OUT] [--fast] [--sshloginfile FILE] DIR
# With --sshloginfile the build and OUT must be at the same path on every machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${ZEL_BIN:-$root/build}"
jobs=$(nproc)
out=""
fast=()
remote=()
while [ $# -gt 1 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --fast) fast=(--fast); shift ;;
    --sshloginfile) remote=(--sshloginfile "$2"); shift 2 ;;
    *) echo "run-batch.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -eq 1 ] && [ -d "$1" ] || { echo "usage: run-batch.sh [-j JOBS] [--out OUT] [--fast] [--sshloginfile FILE] DIR" >&2; exit 2; }
dir="$(cd "$1" && pwd)"
out="${out:-batch-$(date +%Y%m%d-%H%M%S)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
shopt -s nullglob
scenarios=("$dir"/*.scn)
[ ${#scenarios[@]} -gt 0 ] || { echo "run-batch.sh: no scenario in $dir" >&2; exit 1; }

# jobs.log is parallel's record of each run (start, duration, exit status).
# A failed run leaves its log; the table covers the recordings that exist.
status=0
parallel --will-cite -j "$jobs" "${remote[@]}" --joblog "$out/jobs.log" \
  "'$bin/peers/bin/zel-run' {} --out '$out'/{/.}.rec ${fast[*]} > '$out'/{/.}.log 2>&1" ::: "${scenarios[@]}" || status=$?
recordings=("$out"/*.rec)
[ ${#recordings[@]} -gt 0 ] || { echo "run-batch.sh: no run left a recording" >&2; exit 1; }
"$bin/tools/zel-score" --tsv "${recordings[@]}" > "$out/scores.tsv"
"$bin/tools/zel-score" --json "${recordings[@]}" > "$out/scores.json"
echo "run-batch.sh: ${#recordings[@]} of ${#scenarios[@]} runs scored in $out/scores.tsv and $out/scores.json"
exit "$status"
