#!/usr/bin/env bash
# Builds the fuzzers with clang (ASan and UBSan on) in their own build folder and runs each for
# SECONDS seconds (default 60): the save-file reader, scene and template files through the
# loader and one frame, and the player's files in the data folder.
#   tools/fuzz/run.sh [SECONDS]
# RIFFRUN_FUZZ_BUILD_DIR overrides the build folder (default: build-fuzz at the top).
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${RIFFRUN_FUZZ_BUILD_DIR:-$root/build-fuzz}"

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIFFRUN_FUZZ=ON -DRIFFRUN_SANITIZE=ON -DRIFFRUN_BUILD_EXTRAS=OFF \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >"$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target nrbf_reader_fuzz scene_fuzz player_files_fuzz -j"$(nproc)"

# New inputs go to scratch corpora, so the seeds in the repository stay as they are.
fuzz() {
  local name="$1" seeds="$2"
  shift 2
  local work="$build/$name-corpus"
  mkdir -p "$work"
  echo "== $name"
  "$build/tools/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 "$@" "$work" "$root/tools/fuzz/$seeds"
}
# No single allocation of the save reader may exceed 16 MB: it bounds every count by the input's size.
fuzz nrbf_reader_fuzz corpus -max_len=4096 -malloc_limit_mb=16
# The game's sprites, sounds and templates are read from the source tree's assets.
SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null fuzz scene_fuzz scene-corpus -max_len=8192 -timeout=10
fuzz player_files_fuzz player-corpus -max_len=4096 -timeout=10
