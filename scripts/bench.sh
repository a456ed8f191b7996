#!/usr/bin/env bash
# Usage: scripts/bench.sh [FRAMES]
# Builds the benchmark optimised and runs it in a private virtual X display;
# prints its tables and the renderer they came from. Arguments go to the
# benchmark (a frame count in place of 3000).
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

need_packages "${build_packages[@]}" "${tools_packages[@]}" "${display_packages[@]}" mesa-utils
build_preset tools
step "Starting a private virtual display"
start_private_display
renderer=$(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p')
echo "Machine: $(nproc) cores, $(sed -n 's/^model name\t*: //p' /proc/cpuinfo | head -n1)"
echo "Renderer: ${renderer:-unknown}, in Xvfb"
echo
"$project_root/build/tools/bench/frame-bench" "$@"
