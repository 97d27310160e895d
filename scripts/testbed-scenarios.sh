#!/usr/bin/env bash
# Generates the reduced testbed's scenario suite with 'vexo simulate': a scenario for every fault
# the testbed can suffer (random time and size), 20 fault-free runs with relay commands and 10
# double faults, each scenario carrying its injected faults; OUT/index.tsv lists them.
#   scripts/testbed-scenarios.sh --seed S --out DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${ZEL_BIN:-$here/../build}"
vexo="$bin/tools/vexo/vexo"
[ -x "$vexo" ] || vexo="$here/vexo"
usage="usage: testbed-scenarios.sh --seed S --out DIR"
seed="" out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "testbed-scenarios.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
[ -n "$seed" ] && [ -n "$out" ] || { echo "$usage" >&2; exit 2; }
python="${ZEL_PYTHON:-/usr/bin/python3}"
[ -x "$python" ] || python=python3
exec "$python" "$here/testbed_scenarios.py" --seed "$seed" --out "$out" --vexo "$vexo"
