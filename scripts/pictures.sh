#!/usr/bin/env bash
# Usage: scripts/pictures.sh
# (Re)makes every picture in docs/, the reference frames of the render tests
# and the desktop icon from nothing, with the frame renderer in a private
# virtual display. The renderer plays the
# viewer from its start state with fixed key presses at fixed ticks, so the
# same build and renderer give the same files, bit for bit.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

need_packages "${build_packages[@]}" "${tools_packages[@]}" "${display_packages[@]}"
build_preset tools
frames="$project_root/build/tools/tools/scene-frames"
docs="$project_root/docs"
step "Starting a private virtual display"
start_private_display

picture() {
  local out=$1
  shift
  say "   ${out#"$project_root"/}: $*"
  "$frames" "$@" "$out" || die "The frame renderer failed on $out"
}

step "Rendering the reference frames of tests/reference/states.txt"
"$frames" --renderer >"$project_root/tests/reference/renderer.txt" || die "The frame renderer failed"
say "   tests/reference/renderer.txt: $(cat "$project_root/tests/reference/renderer.txt")"
while read -r path script; do
  case "$path" in "" | "#"*) continue ;; esac
  mkdir -p "$(dirname "$project_root/$path")"
  # shellcheck disable=SC2086 # the script is a list of options
  picture "$project_root/$path" $script
done <"$project_root/tests/reference/states.txt"
# The icon shows the scene without its black: a transparent background.
icon=$(mktemp -d "${TMPDIR:-/tmp}/scene-viewer-icon.XXXXXX")
picture "$icon/opaque.png" --size 256x256 --ticks 100
convert "$icon/opaque.png" -transparent black -define png:exclude-chunks=date,time \
  "$project_root/packaging/scene-viewer.png" || die "ImageMagick could not make the icon"
rm -rf "$icon"
say "   packaging/scene-viewer.png: the same without its black"

step "Rendering the animated orbit"
strip=$(mktemp -d "${TMPDIR:-/tmp}/scene-viewer-orbit.XXXXXX")
trap 'rm -rf "$strip"; stop_private_display' EXIT
"$frames" --ticks 710 --every 10 "$strip" || die "The frame renderer failed on the orbit"
# A GIF keeps no time stamps; 72 frames of 4/100 s each show one turn.
convert -delay 4 -loop 0 "$strip"/frame-*.png -layers Optimize "$docs/orbit.gif" ||
  die "ImageMagick could not make the animation"
say "   docs/orbit.gif: every 10th of 720 ticks, $(($(stat -c %s "$docs/orbit.gif") / 1024)) KiB"
