#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once plainly and once
# under AddressSanitizer + UndefinedBehaviorSanitizer, then the threaded parts'
# tests (framework, recorder, oracles) under ThreadSanitizer, then the fuzzers
# briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# One format everywhere, braces included; a difference fails the run.
git ls-files '*.cpp' '*.h' '*.hh' | xargs clang-format-16 --dry-run --Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 120

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON -DZEL_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 300

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_TSAN=ON -DZEL_BENCH=OFF
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 300

# A short run of every fuzzer from its seeds; longer runs: scripts/fuzz.sh SECONDS.
bash scripts/fuzz.sh 20
