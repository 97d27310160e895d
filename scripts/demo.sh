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
# Each example scenario injects a fault; the diagnosis ranks it first.
for example in electrical tank; do
  echo "== Diagnosing the example scenario data/models/$example.vas"
  build/tools/vexo/vexo run data/models/$example.vam data/models/$example.vah data/models/$example.vas
done
