#!/usr/bin/env bash
# A handful of the testbed suite's scenarios end to end through testbed-benchmark.sh (zel-run --fast
# with vexo-da, then zel-score): each injected fault detected and isolated, no false alarm on the
# fault-free run, every output written; and the suite's generator reproducing the committed
# suite's faults, sizes and commands from its seed.
#   testbed-suite-test.sh BUILD_DIR SOURCE_DIR [BENCHMARK_OPTION...]
set -euo pipefail
build="$1"
source="$2"
shift 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "testbed-suite-test: $*" >&2; exit 1; }
suite="$source/data/testbed/suite"

mkdir "$work/suite"
for name in nominal-01 single-DC485-FailedOff single-EY284-StuckClosed single-FAN416-OverSpeed; do
  cp "$suite/$name.scn" "$work/suite/"
done
ZEL_BIN="$build" "$source/scripts/testbed-benchmark.sh" --suite "$work/suite" --out "$work/out" -j 2 "$@" \
  > "$work/benchmark.out" 2>&1 || fail "the benchmark failed: $(cat "$work/benchmark.out")"

tsv="$work/out/scores.tsv"
column() { head -n 1 "$tsv" | tr '\t' '\n' | grep -n -x "$1" | cut -d: -f1; }
field() { awk -F'\t' -v row="$1" -v col="$(column "$2")" '$1 == row { print $col }' "$tsv"; }
[ "$(tail -n +2 "$tsv" | wc -l)" = 4 ] || fail "not a row per scenario: $(cat "$tsv")"
for name in single-DC485-FailedOff single-EY284-StuckClosed single-FAN416-OverSpeed; do
  expected="$(echo "${name#single-}" | sed 's/-/=/')"
  [ "$(field "$name" injected)" = "$expected" ] || fail "$name: injected $(field "$name" injected)"
  [ "$(field "$name" detected)" = yes ] || fail "$name: not detected"
  [ "$(field "$name" isolated)" = yes ] || fail "$name: not isolated, diagnosed $(field "$name" diagnosed)"
  [ "$(field "$name" falseAlarms)" = 0 ] || fail "$name: false alarms before the fault"
  [ "$(field "$name" complete)" = yes ] || fail "$name: incomplete"
  [ -s "$work/out/$name/report.html" ] || fail "$name: no HTML report"
done
[ "$(field nominal-01 detected)" = no ] || fail "nominal-01: a fault-free run detected a fault"
[ "$(field nominal-01 falseAlarms)" = 0 ] || fail "nominal-01: false alarms"
python="${ZEL_PYTHON:-python3}"
"$python" -c 'import json, sys; s = json.load(open(sys.argv[1])); o = s["overall"]
assert o["runs"] == 4 and o["falseAlarmRate"] == 0 and o["detectionRate"] == 1 and o["isolationAccuracy"] == 1, o
assert set(s["byKind"]) == {"fault-free", "FailedOff", "StuckClosed", "OverSpeed"}, s["byKind"].keys()' \
  "$work/out/summary.json" || fail "summary.json: $(cat "$work/out/summary.json")"
grep -q "single-FAN416-OverSpeed/report.html" "$work/out/index.html" || fail "index.html links no report"

ZEL_BIN="$build" "$source/scripts/testbed-scenarios.sh" --seed 28 --out "$work/generated" > "$work/generate.out" 2>&1 ||
  fail "the generator failed: $(cat "$work/generate.out")"
diff "$suite/index.tsv" "$work/generated/index.tsv" > "$work/index.diff" ||
  fail "seed 28 no longer gives the committed suite: $(cat "$work/index.diff")"
[ "$(ls "$work/generated"/*.scn | wc -l)" = "$(ls "$suite"/*.scn | wc -l)" ] || fail "another number of scenarios"
for name in single-DC485-FailedOff single-EY284-StuckClosed; do
  diff <(grep -v '^sensors' "$suite/$name.scn") <(grep -v '^sensors' "$work/generated/$name.scn") > /dev/null ||
    fail "$name: its events differ from the committed scenario's"
done
echo "testbed-suite-test: ok"
