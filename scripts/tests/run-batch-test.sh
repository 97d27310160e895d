#!/usr/bin/env bash
# run-batch.sh on a shipped scenario (twice, under two names) with vexo-da, beside a scenario that cannot run and the
# leftovers of an earlier batch: every run is a row, the failed one with its reason, nothing
# stale is scored, and the exit status is 1 only with --fail-on-error.
#   run-batch-test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "run-batch-test: $*" >&2; exit 1; }

mkdir "$work/scenarios"
cp "$source/data/scenarios/electrical-load-failure.scn" "$work/scenarios/"
cp "$source/data/scenarios/electrical-load-failure.scn" "$work/scenarios/electrical-again.scn"
echo "this is no record" > "$work/scenarios/broken.scn"
mkdir -p "$work/out/stale" "$work/out/electrical-again"
echo "garbage" > "$work/out/stale/run.rec"
echo "garbage" > "$work/out/stale.rec"
echo "garbage" > "$work/out/electrical-again/left-over"

batch() {
  ZEL_BIN="$build" "$source/scripts/run-batch.sh" -j 2 --out "$work/out" --fast --da vexo-da \
    --da-arg "$source/data/scenarios/electrical-relay.map" "$@" "$work/scenarios" > "$work/batch.out" 2>&1
}
PATH="$build/peers/bin:$PATH" batch || fail "the batch failed without --fail-on-error: $(cat "$work/batch.out")"

tsv="$work/out/scores.tsv"
[ "$(head -n 1 "$tsv" | cut -f 1-4)" = "run	status	reason	recording" ] || fail "header: $(head -n 1 "$tsv")"
[ "$(tail -n +2 "$tsv" | cut -f 1,2 | sort | tr '\n' ' ')" = "broken	failed electrical-again	ok electrical-load-failure	ok " ] ||
  fail "rows: $(cat "$tsv")"
columns="$(head -n 1 "$tsv" | awk -F '\t' '{ print NF }')"
awk -F '\t' -v n="$columns" 'NF != n { exit 1 }' "$tsv" || fail "rows of unequal width: $(cat "$tsv")"
grep -q "^broken	failed	zel-run exited with status [1-9]" "$tsv" || fail "no reason for the failed run: $(cat "$tsv")"
# vexo-da isolates each shipped fault: the example algorithm would isolate none.
[ "$(awk -F '\t' 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "isolated") c = i } $2 == "ok" { print $c }' "$tsv" | sort -u)" = "true" ] ||
  fail "the chosen algorithm did not isolate: $(cat "$tsv")"
[ ! -e "$work/out/electrical-again/left-over" ] || fail "a run's folder kept an earlier batch's file"
[ "$(jq length "$work/out/scores.json")" = 3 ] || fail "scores.json: $(cat "$work/out/scores.json")"
[ "$(jq -r '.[] | select(.run == "broken") | .status' "$work/out/scores.json")" = failed ] ||
  fail "scores.json lacks the failed run: $(cat "$work/out/scores.json")"

if PATH="$build/peers/bin:$PATH" batch --fail-on-error; then
  fail "--fail-on-error exited 0 with a failed run"
fi
echo "run-batch-test: passed"
