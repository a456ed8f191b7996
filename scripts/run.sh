#!/usr/bin/env bash
# Usage: scripts/run.sh [GLUT-OPTION...]
# Builds the viewer and runs it. Arguments go to the viewer (GLUT takes its
# own options, such as -geometry, from them). With no X display, it runs the
# viewer, with the same arguments, for a moment in a private virtual display
# and saves a snapshot of the window to build/snapshot.png instead.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

viewer="$project_root/build/release/scene-viewer"
if [ -n "${DISPLAY:-}" ]; then
  need_packages "${build_packages[@]}"
  build_preset release
  exec "$viewer" "$@"
fi

say "No X display is set: the viewer will run for a moment in a private virtual display and leave a snapshot."
need_packages "${build_packages[@]}" "${display_packages[@]}"
build_preset release
step "Starting a private virtual display"
start_private_display
snapshot_viewer "$project_root/build/snapshot.png" "" "$viewer" "$@"
stop_private_display
echo "$project_root/build/snapshot.png"
