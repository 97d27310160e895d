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
# A whole run of a simulated scenario, the load failing open at 3 s, diagnosed
# by vexo-da; its last diagnosis names the fault (DC485 = failedOpen).
echo "== Running data/scenarios/electrical-load-failure.scn with zel-run and vexo-da"
recording=$(mktemp --suffix=.rec)
build/peers/bin/zel-run data/scenarios/electrical-load-failure.scn --fast --out "$recording" \
  --da build/peers/bin/vexo-da --da-arg data/scenarios/electrical-relay.map
build/tools/zel-records "$recording"
echo "== Final diagnosis"
grep '^diagnosis ' "$recording" | tail -n 1
rm -f "$recording"
