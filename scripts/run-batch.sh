#!/usr/bin/env bash
# Runs every scenario (*.scn) of a directory with GNU parallel, each run on its
# own (zel-run gives it a temporary ZEL_HOME and free ports) in its own folder
# OUT/NAME (recording run.rec, zel-run's output run.log), then scores this
# batch's recordings one by one into one table: OUT/scores.tsv and OUT/scores.json,
# a row for every run, a failed one with its reason.
#   scripts/run-batch.sh [-j JOBS] [--out OUT] [--fast] [--da PROGRAM] [--da-arg ARG]...
#                        [--fail-on-error] [--sshloginfile FILE] DIR
# With --sshloginfile the build and OUT must be at the same path on every machine.
set -euo pipefail
usage="usage: run-batch.sh [-j JOBS] [--out OUT] [--fast] [--da PROGRAM] [--da-arg ARG]... [--fail-on-error] [--sshloginfile FILE] DIR"
here="$(cd "$(dirname "$0")" && pwd)"
# The programs: ZEL_BIN's build tree, the source tree's build, or beside this script once installed.
bin="${ZEL_BIN:-$here/../build}"
if [ -x "$bin/peers/bin/zel-run" ]; then
  zel_run="$bin/peers/bin/zel-run"
  zel_score="$bin/tools/zel-score"
else
  zel_run="$here/zel-run"
  zel_score="$here/zel-score"
fi
jobs=$(nproc)
out=""
run_options=()
remote=()
fail_on_error=false
while [ $# -gt 1 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --fast) run_options+=(--fast); shift ;;
    --da) run_options+=(--da "$2"); shift 2 ;;
    --da-arg) run_options+=(--da-arg "$2"); shift 2 ;;
    --fail-on-error) fail_on_error=true; shift ;;
    --sshloginfile) remote=(--sshloginfile "$2"); shift 2 ;;
    *) echo "run-batch.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
[ $# -eq 1 ] && [ -d "$1" ] || { echo "$usage" >&2; exit 2; }
dir="$(cd "$1" && pwd)"
out="${out:-batch-$(date +%Y%m%d-%H%M%S)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
shopt -s nullglob
scenarios=("$dir"/*.scn)
[ ${#scenarios[@]} -gt 0 ] || { echo "run-batch.sh: no scenario in $dir" >&2; exit 1; }

# Each run starts from an empty folder, so nothing of an earlier batch in OUT is taken for its
# result. jobs.log is parallel's record of each run (start, duration, exit status).
quoted="$(printf ' %q' "$zel_run")"
run_command="d=$(printf %q "$out")/{/.}; rm -rf \"\$d\"; mkdir -p \"\$d\";$quoted {} --out \"\$d/run.rec\""
[ ${#run_options[@]} -eq 0 ] || run_command+="$(printf ' %q' "${run_options[@]}")"
run_command+=" > \"\$d/run.log\" 2>&1; echo \$? > \"\$d/exit-status\""
parallel --will-cite -j "$jobs" "${remote[@]}" --joblog "$out/jobs.log" "$run_command" ::: "${scenarios[@]}" || true

# The last line of what a failed program printed says why.
last_line() { grep -v '^[[:space:]]*$' "$1" 2>/dev/null | tail -n 1 | tr '\t' ' '; }

# scores.tsv: run (the scenario's name), status (ok or failed), reason, then zel-score's columns; scores.json:
# zel-score's object of each run with the same three members first.
header=""
rows=()
row_scores=()
objects=()
failed=0
for scenario in "${scenarios[@]}"; do
  name="$(basename "$scenario" .scn)"
  run="$out/$name"
  reason=""
  status="$(cat "$run/exit-status" 2>/dev/null || echo "not run")"
  if [ "$status" != 0 ]; then
    reason="zel-run exited with status $status: $(last_line "$run/run.log")"
  fi
  scores=""
  if [ -f "$run/run.rec" ] && "$zel_score" --tsv "$run/run.rec" > "$run/score.tsv" 2> "$run/score.err" &&
    "$zel_score" --json "$run/run.rec" > "$run/score.json" 2>> "$run/score.err"; then
    header="$(head -n 1 "$run/score.tsv")"
    scores="$(sed -n 2p "$run/score.tsv")"
    json="$(jq -c '.[0]' "$run/score.json")"
  else
    [ -n "$reason" ] || reason="not scored: $(last_line "$run/score.err")"
    [ -f "$run/run.rec" ] || [ "$status" != 0 ] || reason="no recording"
    json="{}"
  fi
  if [ -n "$reason" ]; then
    failed=$((failed + 1))
    state=failed
  else
    state=ok
  fi
  rows+=("$name	$state	$reason")
  row_scores+=("$scores")
  objects+=("$(jq -c --arg run "$name" --arg status "$state" --arg reason "$reason" \
    '{run: $run, status: $status, reason: (if $reason == "" then null else $reason end)} + .' <<< "$json")")
done
# A run without scores has empty fields in zel-score's columns.
unscored="$(printf '%s' "$header" | tr -cd '\t')"
{
  printf 'run\tstatus\treason%s\n' "${header:+	$header}"
  for i in "${!rows[@]}"; do
    printf '%s%s\n' "${rows[$i]}" "${header:+	${row_scores[$i]:-$unscored}}"
  done
} > "$out/scores.tsv"
printf '%s\n' "${objects[@]}" | jq -s . > "$out/scores.json"
echo "run-batch.sh: $(( ${#scenarios[@]} - failed )) of ${#scenarios[@]} runs scored in $out/scores.tsv and $out/scores.json"
if $fail_on_error && [ "$failed" -gt 0 ]; then
  exit 1
fi
