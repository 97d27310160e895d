#!/usr/bin/env bash
# Runs the testbed suite with zel-run --fast and vexo-da on the testbed's diagnosis model, each
# scenario in OUT/NAME (run.rec, run.log, score.json, report.html), scores every run with
# zel-score and writes OUT/scores.tsv (a row per scenario), OUT/summary.json (per fault kind and
# overall) and OUT/index.html (the summary and a link to each run's report); prints the summary
# as a Markdown table. Exits 1 when a run did not complete. vexo-da reports its peak heap through
# the memory profiler, which costs it some CPU time; --no-memory-profile leaves it out (a sanitized
# build cannot preload it).
#   scripts/testbed-benchmark.sh [--suite DIR] [--out DIR] [-j N] [--no-memory-profile]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${ZEL_BIN:-$here/../build}"
if [ -x "$bin/peers/bin/zel-run" ]; then
  zel_run="$bin/peers/bin/zel-run" vexo_da="$bin/peers/bin/vexo-da" zel_score="$bin/tools/zel-score"
else
  zel_run="$here/zel-run" vexo_da="$here/vexo-da" zel_score="$here/zel-score"
fi
usage="usage: testbed-benchmark.sh [--suite DIR] [--out DIR] [-j N] [--no-memory-profile]"
profile=--profile-memory
suite="$here/../data/testbed/suite"
out="testbed-benchmark-$(date +%Y%m%d-%H%M%S)"
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --suite) suite="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    --no-memory-profile) profile=""; shift ;;
    *) echo "testbed-benchmark.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
[ -d "$suite" ] || { echo "testbed-benchmark.sh: no suite $suite" >&2; exit 2; }
suite="$(cd "$suite" && pwd)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
mapping="$(cd "$here/../data/testbed" && pwd)/testbed.map"
shopt -s nullglob
scenarios=("$suite"/*.scn)
[ ${#scenarios[@]} -gt 0 ] || { echo "testbed-benchmark.sh: no scenario in $suite" >&2; exit 1; }

# Each run starts from an empty folder, so nothing of an earlier benchmark is scored.
run_one() {
  local scenario="$1" d="$out/$(basename "$1" .scn)"
  rm -rf "$d" && mkdir -p "$d"
  "$zel_run" "$scenario" --fast --out "$d/run.rec" --da "$vexo_da" ${profile:+--da-arg=$profile} \
    --da-arg "$mapping" > "$d/run.log" 2>&1 || true
  if [ -f "$d/run.rec" ]; then
    "$zel_score" --json "$d/run.rec" > "$d/score.json" 2> "$d/score.err" || true
    "$zel_score" --html "$d/report.html" "$d/run.rec" > /dev/null 2>> "$d/score.err" || true
  fi
}
export -f run_one
export out zel_run vexo_da zel_score mapping profile
parallel --will-cite -j "$jobs" --joblog "$out/jobs.log" run_one ::: "${scenarios[@]}"
python="${ZEL_PYTHON:-/usr/bin/python3}"
[ -x "$python" ] || python=python3
"$python" "$here/testbed_benchmark.py" "$suite" "$out"
