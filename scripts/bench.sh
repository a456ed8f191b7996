#!/usr/bin/env bash
# Usage: scripts/bench.sh [--write-docs] [FRAMES]
# Builds the benchmark optimised and runs it in a private virtual X display;
# prints its tables and the renderer they came from. Arguments go to the
# benchmark (a frame count in place of 3000). With --write-docs first, runs
# it three times and writes the runs' tables, with the machine, the renderer
# and the load average at the start, into docs/performance.md's block
# desktop-frame-cost.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"
write_docs=false
if [ "${1:-}" = --write-docs ]; then
  write_docs=true
  shift
fi
runs=3
load_at_start=$(cut -d' ' -f1 /proc/loadavg)

need_packages "${build_packages[@]}" "${tools_packages[@]}" "${display_packages[@]}" mesa-utils python3
build_preset tools
step "Starting a private virtual display"
start_private_display
renderer=$(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p')
mesa=$(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL version string: .*\(Mesa [0-9.]*\).*/\1/p' | head -n1)
renderer="${renderer:-unknown}${mesa:+, $mesa}"
echo "Machine: $(nproc) cores, $(sed -n 's/^model name\t*: //p' /proc/cpuinfo | head -n1)"
echo "Renderer: $renderer, in Xvfb"
echo
if ! $write_docs; then
  "$project_root/build/tools/bench/frame-bench" "$@"
  exit
fi
tables=$(mktemp)
trap 'rm -f "$tables"; stop_private_display' EXIT
for ((run = 1; run <= runs; run++)); do
  step "Run $run of $runs"
  printed=$("$project_root/build/tools/bench/frame-bench" "$@") || die "The benchmark failed"
  printf '%s\n' "$printed" | tee -a "$tables"
done
# The frame table with each run's cells side by side, and each measure as the
# runs' range, every figure as a run printed it.
awk -v runs="$runs" -F' [|] ' '
  /^[|] frame, / { sub(/^[|] /, ""); header = $1; next }
  /^[|] measure [|]/ || /^[|]---/ { next }
  NF == 4 {
    name = substr($1, 3); sub(/ [|]$/, "", $4)
    if (!(name in median)) { rows[++row_count] = name; median[name] = $2; spread[name] = $3; rate[name] = $4 }
    else { median[name] = median[name] ", " $2; spread[name] = spread[name] ", " $3; rate[name] = rate[name] ", " $4 }
    next
  }
  NF == 2 {
    name = substr($1, 3); value = $2; sub(/ [|]$/, "", value)
    if (!(name in low)) { measures[++measure_count] = name; low[name] = value; high[name] = value }
    if (value + 0 < low[name] + 0) low[name] = value
    if (value + 0 > high[name] + 0) high[name] = value
  }
  END {
    printf "| %s | median ms, each run | 10th – 90th percentile ms, each run | frames/s, each run |\n", header
    print "|---|---|---|---|"
    for (i = 1; i <= row_count; i++) printf "| %s | %s | %s | %s |\n", rows[i], median[rows[i]], spread[rows[i]], rate[rows[i]]
    printf "\n| measure | %d runs |\n|---|---|\n", runs
    for (i = 1; i <= measure_count; i++) {
      name = measures[i]
      lowest = low[name]; sub(/ .*/, "", lowest)
      printf "| %s | %s |\n", name, (low[name] == high[name]) ? high[name] : lowest "–" high[name]
    }
  }' "$tables" |
  python3 "$project_root/scripts/doc_blocks.py" write "$project_root/docs/performance.md" desktop-frame-cost \
    --command "scripts/bench.sh --write-docs${*:+ $*}" --renderer "$renderer, in Xvfb" \
    --load-average "$load_at_start" --cores-given "$(nproc)" || die "Could not write docs/performance.md"
