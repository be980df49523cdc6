#!/usr/bin/env bash
# The whole-plot benchmark: korva-plot on the sample drawing at ARCH E roll, 720 dpi, in each colour
# system, beside Ghostscript rendering the same drawing (as PostScript) into one whole-page bitmap
# of the same pixel size, and beside the floor of a first touch and one read of a page image.
# Every job runs in two memory states: cold (memory idle for COLD_IDLE seconds before it) and warm
# (WARM_GIB GiB touched and freed just before it). Prints medians of ROUNDS rounds and the ratios
# ours / Ghostscript per state. Builds the release preset first; installs Ghostscript when missing.
# The figures depend on what else runs on the machine: compare within one run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${ROUNDS:-3}
cold_idle=${COLD_IDLE:-15}
warm_gib=${WARM_GIB:-4}
modes=${MODES:-"rgb indexed mono"}
states=${STATES:-"cold warm"}
# ARCH E roll paper's printable area at 720 dpi, as the device's page image holds it.
width=25752 height=34392 dpi=720

if ! command -v gs >/dev/null; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  echo "installing ghostscript" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq >/dev/null
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends ghostscript >/dev/null
fi

cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j 3 --target plot_bench page_touch_bench kpd_to_ps >/dev/null
bench=$root/build/release/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench/kpd_to_ps" samples/test-chart.kpd $width $height $dpi > "$work/chart.ps"
results=$work/results

prepare() {
  case $1 in
    cold) sleep "$cold_idle" ;;
    warm) "$bench/page_touch_bench" --warm "$warm_gib" ;;
  esac
}

# Appends "state job key value" lines from a job's "result k=v ..." line.
record() {
  local state=$1 job=$2 line
  line=$(grep '^result ' || true)
  [ -n "$line" ] || { echo "no result from $job" >&2; exit 1; }
  for pair in ${line#result }; do echo "$state $job ${pair%%=*} ${pair#*=}"; done >> "$results"
}

run_gs() {
  # ppmraw is 3 bytes a pixel; a MaxBitmap above that keeps the page in one bitmap, not bands.
  env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 /usr/bin/time -f 'result %e %M' \
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r$dpi -g${width}x$height -dFIXEDMEDIA \
    -dMaxBitmap=$((width * height * 4)) -sOutputFile=/dev/null "$work/chart.ps" 2>&1 >/dev/null |
    awk '/^result/ { printf "result total=%s peak_mib=%d\n", $2, $3 / 1024; next } { print > "/dev/stderr" }'
}

for round in $(seq "$rounds"); do
  for state in $states; do
    echo "round $round, $state" >&2
    prepare "$state"; "$bench/page_touch_bench" --bytes $((width * height * 4)) | record "$state" bound
    prepare "$state"; run_gs | record "$state" gs
    for mode in $modes; do
      prepare "$state"; "$bench/plot_bench" --mode "$mode" --preview "$work/plot.png" "$work/plot.prn" | record "$state" "$mode"
    done
  done
done

median() {  # state job key
  awk -v s="$1" -v j="$2" -v k="$3" '$1 == s && $2 == j && $3 == k { print $4 }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo
echo "ARCH E roll, $width x $height px at $dpi dpi; medians of $rounds rounds; seconds, peak MiB"
printf '%-6s %-22s %8s %8s %8s %8s %9s %12s %8s %8s\n' state job set-up drawing job total peak ours/gs preview png-MiB
for state in $states; do
  gs_total=$(median "$state" gs total)
  printf '%-6s %-22s %8s %8s %8s %8s %9s\n' "$state" "first touch + one read" "" "" "" \
    "$(median "$state" bound total)" "$(median "$state" bound peak_mib)"
  printf '%-6s %-22s %8s %8s %8s %8s %9s\n' "$state" "ghostscript ppmraw" "" "" "" "$gs_total" \
    "$(median "$state" gs peak_mib)"
  for mode in $modes; do
    total=$(median "$state" "$mode" total)
    printf '%-6s %-22s %8s %8s %8s %8s %9s %12s %8s %8s\n' "$state" "korva-plot $mode" "$(median "$state" "$mode" setup)" \
      "$(median "$state" "$mode" drawing)" "$(median "$state" "$mode" job)" "$total" \
      "$(median "$state" "$mode" peak_mib)" "$(awk -v a="$total" -v b="$gs_total" 'BEGIN { printf "%.2fx", a / b }')" \
      "$(median "$state" "$mode" preview)" "$(median "$state" "$mode" preview_mib)"
  done
done
