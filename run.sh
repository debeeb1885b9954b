#!/usr/bin/env bash
# Installs what is missing, builds the program (Release, in build-release/, only
# the programs it runs: no tests, no benchmarks) and starts it on FILE, or
# without a file. Without a display it says so, prints a summary of the drawing
# (FILE or the bundled sample) and converts it to a PNG in build-release/run-output/.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

BUILD=build-release
JOBS=$(nproc 2>/dev/null || echo 2)
HAVE_DISPLAY=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then HAVE_DISPLAY=1; fi

TARGETS=(tovrindxf-convert)
if [ "$HAVE_DISPLAY" = 1 ]; then TARGETS+=(tovrindxf); fi

echo "run.sh: configuring the Release build in $BUILD/"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTOVRIN_BUILD_TESTS=OFF \
  -DTOVRIN_BUILD_BENCH=OFF -DTOVRIN_BUILD_GUI=$([ "$HAVE_DISPLAY" = 1 ] && echo ON || echo OFF) >/dev/null
echo "run.sh: building ${TARGETS[*]} (the first build takes a few minutes)"
cmake --build "$BUILD" -j"$JOBS" --target "${TARGETS[@]}"

if [ "$HAVE_DISPLAY" = 1 ]; then
  exec "./$BUILD/src/app/tovrindxf" "$@"
fi

echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open."
FILE="${1:-samples/sample.dxf}"
if [ ! -f "$FILE" ]; then
  echo "run.sh: $FILE: no such file" >&2
  exit 1
fi
if [[ "${FILE,,}" == *.dxf ]]; then
  "./$BUILD/src/cli/tovrindxf-convert" --dump --summary "$FILE" || true
fi
OUT_DIR="$BUILD/run-output"
mkdir -p "$OUT_DIR"
BASE="$(basename "$FILE")"
OUT="$OUT_DIR/${BASE%%.*}.png"
if "./$BUILD/src/cli/tovrindxf-convert" "$FILE" -o "$OUT"; then
  echo "run.sh: rendered $FILE to $OUT"
fi
