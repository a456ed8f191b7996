#!/usr/bin/env bash
# Builds Release and runs the frame-cost benchmark in a private virtual X
# display; prints its tables and the renderer they came from.
set -u
. "$(dirname "$0")/common.sh"

need_packages "${build_packages[@]}" "${display_packages[@]}" mesa-utils
build_viewer
start_private_display
renderer=$(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p')
echo "Machine: $(nproc) cores, $(sed -n 's/^model name\t*: //p' /proc/cpuinfo | head -n1)"
echo "Renderer: ${renderer:-unknown}, in Xvfb"
echo
"$project_root/build/bench/frame-bench"
