#!/usr/bin/env bash
# Builds both presets (x86-64 under sanitizers, i386 under qemu-i386) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
status=0
for preset in native i386; do
  echo "== $preset: configure and build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test" >&2
  if ! ctest --preset "$preset" -j "$jobs"; then status=1; fi
done
exit $status
