#!/usr/bin/env bash
# Builds the viewer and runs it. Arguments go to the viewer (GLUT takes its
# own options, such as -geometry, from them). With no X display, it saves a
# snapshot of the window to build/snapshot.png instead.
set -u
. "$(dirname "$0")/common.sh"

need_packages "${build_packages[@]}"
build_viewer
build_dir="$project_root/build"

if [ -n "${DISPLAY:-}" ]; then
  exec "$build_dir/scene-viewer" "$@"
fi

say "No X display is set: taking a snapshot in a private virtual display instead."
need_packages "${display_packages[@]}"
start_private_display
snapshot_viewer "$build_dir/scene-viewer" "$build_dir/snapshot.png"
stop_private_display
echo "$build_dir/snapshot.png"
