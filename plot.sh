#!/usr/bin/env bash
# Plots the sample drawing: installs what the build needs, builds the release preset (optimised,
# no sanitizers, no tests) and runs korva-plot on A1 roll paper at 360 dpi in colour, writing the
# plot file and a PNG preview into out/.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

echo "== release: configure and build" >&2
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

mkdir -p out
echo "== plotting samples/test-chart.kpd" >&2
build/release/host/korva-plot --paper A1_Roll_Paper_Portrait --dpi 360 --mode rgb \
  --output out/sample.prn --preview out/sample.png samples/test-chart.kpd

echo "plot file: $(pwd)/out/sample.prn"
echo "preview:   $(pwd)/out/sample.png"
