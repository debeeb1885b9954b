#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with ctest.
#   ./test.sh                 normal build in build/
#   TOVRIN_SANITIZE=1 ./test.sh   address/undefined-behaviour build in build-asan/
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

BUILD_DIR=build
EXTRA=()
if [ "${TOVRIN_SANITIZE:-0}" = "1" ]; then
  BUILD_DIR=build-asan
  EXTRA+=(-DTOVRIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
JOBS=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$BUILD_DIR" "${EXTRA[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS"
