#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program on FILE (or on the
# bundled sample drawing): prints a summary of the loaded drawing, renders it to
# a PNG in build/run-output/, and, when a display is available, opens it in the
# image view.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)"

FILE="${1:-samples/sample.dxf}"
if [ ! -f "$FILE" ]; then
  echo "run.sh: $FILE: no such file" >&2
  exit 1
fi

if [[ "${FILE,,}" == *.dxf ]]; then
  ./build/src/cli/tovrindxf-convert --dump --summary "$FILE" || true
fi

OUT_DIR=build/run-output
mkdir -p "$OUT_DIR"
BASE="$(basename "$FILE")"
OUT="$OUT_DIR/${BASE%%.*}.png"
if ./build/src/cli/tovrindxf-convert "$FILE" -o "$OUT"; then
  echo "Rendered $FILE to $OUT"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/src/view/tovrindxf-view ]; then
  exec ./build/src/view/tovrindxf-view "$FILE"
fi
