#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ long: builds the `fuzz` preset (clang, ASan, UBSan) and runs
# each target, one after the other, from its seeds (the project's files) and the inputs under
# fuzz/corpus/<target>, keeping the inputs it finds in build/fuzz/corpus/<target>. A crash, a
# leak, a slow input (over 10 s) or an allocation over 2 GiB stops that target, leaves the input
# in build/fuzz/crashes/<target>/ and makes the script exit 1; the logs are build/fuzz/<target>.*.log.
#
#   scripts/fuzz.sh [--runs N | --seconds S] [--jobs J] [TARGET...]
#
# TARGET: stream, drawing, catalog, definitions (default: all). --runs: executions per target
# (default 10,000,000), shared by its J processes; --seconds: time per target instead. --jobs:
# processes per target, side by side on one corpus (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10000000
seconds=
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    stream|drawing|catalog|definitions) targets+=("$1"); shift ;;
    *) echo "usage: $0 [--runs N | --seconds S] [--jobs J] [stream|drawing|catalog|definitions...]" >&2
       exit 2 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(stream drawing catalog definitions)
if [ -n "$seconds" ]; then limit=(-max_total_time="$seconds"); else limit=(-runs=$(( (runs + jobs - 1) / jobs ))); fi

./scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

# The targets that read files write each input to a temporary file: memory, not disk, when there
# is a tmpfs. The allocator's fill and long quarantine cost more than they find here.
if [ -d /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-max_malloc_fill_size=0:quarantine_size_mb=16:malloc_context_size=5}

# Longest input: the stream's seeds include a page of repeated rows of 56 KB; texts are read
# line by line and element by element, so 4 KB inputs reach all of their readers.
max_len() { case $1 in stream) echo 65536 ;; *) echo 4096 ;; esac; }

status=0
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  crashes=build/fuzz/crashes/$t
  mkdir -p "$corpus" "$crashes"
  echo "== $t: ${limit[*]} x $jobs (logs build/fuzz/$t.*.log)" >&2
  pids=()
  for j in $(seq 1 "$jobs"); do
    build/fuzz/fuzz/"${t}"_fuzz "${limit[@]}" -max_len="$(max_len "$t")" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" build/fuzz/fuzz/seeds/"$t" fuzz/corpus/"$t" \
      >build/fuzz/"$t.$j".log 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    if ! wait "$pid"; then status=1; echo "$t: FAILED, see build/fuzz/$t.*.log and $crashes/" >&2; fi
  done
  awk -v t="$t" '/^stat::number_of_executed_units/ { runs += $2 } /^stat::average_exec_per_sec/ { rate += $2 }
    /^stat::peak_rss_mb/ { if ($2 > rss) rss = $2 }
    END { printf "%s: %d executions, %d per second, peak RSS %d MB\n", t, runs, rate, rss }' \
    build/fuzz/"$t".*.log >&2
done
exit $status
