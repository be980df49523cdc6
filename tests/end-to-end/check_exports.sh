#!/usr/bin/env bash
# Compares the names a module exports (demangled, each once) with an expected list.
set -euo pipefail
module=$1
expected=$2
actual=$(nm -D --defined-only -C -j "$module" | sort -u)
wanted=$(grep -v '^#' "$expected" | sed '/^$/d' | sort -u)
if [ "$actual" != "$wanted" ]; then
  echo "exports of $module differ from $expected:" >&2
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
  exit 1
fi
echo "exports match ($(echo "$actual" | wc -l) names)"
