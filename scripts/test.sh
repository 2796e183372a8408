#!/usr/bin/env bash
# Installs what is missing, builds kemb, and runs every test:
#   1. build/        normal build: unit, end-to-end and browser tests
#   2. build-asan/   unit tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   3. build-fuzz/   each libFuzzer target for a bounded time on its seed inputs
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEMB_SANITIZE=ON >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

if ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEMB_FUZZ=ON >/dev/null
  cmake --build build-fuzz
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    corpus=$(mktemp -d)
    seeds=fuzz/seeds/$name
    [ -d "$seeds" ] || seeds=""
    echo "fuzzing $name for ${KEMB_FUZZ_SECONDS:-60}s"
    build-fuzz/fuzz/"$name" -max_total_time="${KEMB_FUZZ_SECONDS:-60}" -print_final_stats=1 "$corpus" $seeds
    rm -rf "$corpus"
  done
fi
echo "all tests passed"
