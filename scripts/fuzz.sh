#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for SECONDS
# (default 30), starting from the seeds under fuzz/corpus (the XML ones with fuzz/xml.dict). New inputs found go to
# build-fuzz/corpus/<target>, never into the seeds; a crash stops the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=$(nproc)
targets=(records constraint vam vxm vah vxh vas symbol_table roundtrip_vam roundtrip_vxm)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_FUZZ=ON -DZEL_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}"
cmake --build build-fuzz -j "$jobs" --target fuzzers

for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target
  mkdir -p "$work" build-fuzz/artifacts
  echo "== fuzz_$target for ${seconds}s"
  log=build-fuzz/fuzz_$target.log
  # The XML readers get the names of their elements and attributes, which random bytes seldom spell.
  dictionary=()
  case $target in vxm | vxh | roundtrip_vxm | symbol_table) dictionary=(-dict=fuzz/xml.dict) ;; esac
  status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 "${dictionary[@]}" -artifact_prefix=build-fuzz/artifacts/"$target"- \
    "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E '^stat::number_of_executed_units' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$target failed; the input is in build-fuzz/artifacts"
    exit 1
  fi
done
