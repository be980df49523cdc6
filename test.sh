#!/usr/bin/env bash
# Builds both presets (x86-64 under sanitizers, i386 under qemu-i386) and runs every test: one
# configure-build-test workflow per preset.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

# Test programs run side by side (each runs its tests in one process).
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
status=0
for preset in native i386; do
  echo "== $preset" >&2
  started=$SECONDS
  if ! cmake --workflow --preset "$preset"; then status=1; fi
  echo "== $preset: configure, build and test took $((SECONDS - started)) s" >&2
done
exit $status
