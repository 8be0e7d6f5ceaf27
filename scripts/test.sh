#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
#   BUILD_DIR   build folder (default: build)
#   CMAKE_ARGS  extra configure arguments
#   CTEST_ARGS  extra ctest arguments (for example -LE long)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test
build=${BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build" --parallel
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# shellcheck disable=SC2086
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 ${CTEST_ARGS:-}
