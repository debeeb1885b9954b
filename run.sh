#!/usr/bin/env bash
# Installs what is missing, builds and starts the program on FILE
# (or on the bundled sample drawing).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)"

FILE="${1:-samples/sample.dxf}"
./build/src/cli/tovrindxf-convert --dump --summary "$FILE"
