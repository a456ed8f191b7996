#!/usr/bin/env bash
# Usage: scripts/snapshot.sh OUT.png [KEYS]
# Runs the viewer in a private virtual display, types KEYS into it as real key
# presses, waits a moment and saves its window to OUT.png.
set -u
. "$(dirname "$0")/common.sh"

[ $# -ge 1 ] && [ $# -le 2 ] || die "Usage: $0 OUT.png [KEYS]"
out=$1
keys=${2:-}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

need_packages "${build_packages[@]}" "${display_packages[@]}"
build_viewer
build_dir="$project_root/build"
start_private_display
snapshot_viewer "$build_dir/scene-viewer" "$out" "$keys"
stop_private_display
echo "$out"
