#!/usr/bin/env bash
# Builds the save-file reader fuzzer with clang (ASan and UBSan on) in its own
# build folder and runs it for SECONDS seconds (default 60).
#   tools/fuzz/run.sh [SECONDS]
# RIFFRUN_FUZZ_BUILD_DIR overrides the build folder (default: build-fuzz at the top).
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${RIFFRUN_FUZZ_BUILD_DIR:-$root/build-fuzz}"

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIFFRUN_FUZZ=ON -DRIFFRUN_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >"$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target nrbf_reader_fuzz -j"$(nproc)"

# New inputs go to a scratch corpus, so the seeds in the repository stay as they are.
# No single allocation may exceed 16 MB: the reader bounds every count by the input's size.
work="$build/nrbf-corpus"
mkdir -p "$work"
"$build/tools/fuzz/nrbf_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -malloc_limit_mb=16 \
  -print_final_stats=1 "$work" "$root/tools/fuzz/corpus"
