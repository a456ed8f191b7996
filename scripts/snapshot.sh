#!/usr/bin/env bash
# Usage: scripts/snapshot.sh OUT.png [KEYS]
# Runs the viewer in a private virtual display, types KEYS into it as real key
# presses, waits a moment and saves its window to OUT.png. The orbit goes on
# while it waits, so the angle differs from run to run; scripts/pictures.sh
# makes pictures that do not.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  die "Usage: $0 OUT.png [KEYS]"
fi
out=$1
keys=${2:-}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

need_packages "${build_packages[@]}" "${display_packages[@]}"
build_preset release
step "Starting a private virtual display"
start_private_display
snapshot_viewer "$out" "$keys" "$project_root/build/release/scene-viewer"
stop_private_display
echo "$out"
