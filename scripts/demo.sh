#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system's main job on the data
# the repository ships.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
echo "== Records in the sample recording data/recordings/sample.rec"
build/tools/zel-records data/recordings/sample.rec
# Each fault scenario injects one fault; the diagnosis ranks it first.
for run in electrical:electrical-load-failure tank:tank-stuck-valve; do
  example=${run%%:*} scenario=${run#*:}
  echo "== Diagnosing the example scenario data/models/$scenario.vas"
  build/tools/vexo/vexo run data/models/$example.vam data/models/$example.vah data/models/$scenario.vas
done
# A whole run of a simulated scenario of the reduced testbed, the DC load DC485 failing off at
# 10 s, diagnosed by vexo-da on the testbed's diagnosis model; its last diagnosis names the fault
# (DC485 = FailedOff), and zel-score scores the run.
scenario=data/testbed/suite/single-DC485-FailedOff.scn
echo "== Running $scenario with zel-run and vexo-da"
recording=$(mktemp --suffix=.rec)
build/peers/bin/zel-run "$scenario" --fast --out "$recording" \
  --da build/peers/bin/vexo-da --da-arg data/testbed/testbed.map
build/tools/zel-records "$recording"
echo "== Final diagnosis"
grep '^diagnosis ' "$recording" | tail -n 1
echo "== Score"
build/tools/zel-score "$recording"
rm -f "$recording"
