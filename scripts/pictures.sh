#!/usr/bin/env bash
# Usage: scripts/pictures.sh [--check]
# (Re)makes every picture in docs/, the reference frames of the render tests,
# the desktop icon and docs/how-it-works.md with its figures from nothing,
# with the frame renderer and the other tools in tools/ in a private virtual
# display. The renderer plays the viewer from its start state with fixed key
# presses at fixed ticks, so the same build and renderer give the same
# files, bit for bit. It fails where another doc states a figure otherwise
# than the tools print it (tools/doc-figures.txt). With --check it then
# fails if any of the files it makes differs from what is committed.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"
check=false
case "${1:-}" in
--check) check=true ;;
"") ;;
*) die "Usage: $0 [--check]" ;;
esac

# The numbers on the start view are set in DejaVu Sans; Python checks the
# docs' figures.
need_packages "${build_packages[@]}" "${tools_packages[@]}" "${display_packages[@]}" fonts-dejavu-core python3
build_preset tools
tools="$project_root/build/tools/tools"
frames="$tools/scene-frames"
docs="$project_root/docs"
step "Starting a private virtual display"
start_private_display

picture() {
  local out=$1
  shift
  say "   ${out#"$project_root"/}: $*"
  "$frames" "$@" "$out" || die "The frame renderer failed on $out"
}

states="$project_root/tests/reference/states.txt"
step "Rendering the reference frames of tests/reference/states.txt"
"$frames" --renderer >"$project_root/tests/reference/renderer.txt" || die "The frame renderer failed"
say "   tests/reference/renderer.txt: $(cat "$project_root/tests/reference/renderer.txt")"
while read -r path script; do
  case "$path" in "" | "#"*) continue ;; esac
  mkdir -p "$(dirname "$project_root/$path")"
  # shellcheck disable=SC2086 # the script is a list of options
  picture "$project_root/$path" $script
done <"$states"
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

step "Making docs/how-it-works.md and its figures"
figures="$docs/how-it-works"
rm -rf "$figures"
mkdir -p "$figures"
parts=$(mktemp -d "${TMPDIR:-/tmp}/scene-viewer-page.XXXXXX")
trap 'rm -rf "$strip" "$parts"; stop_private_display' EXIT
for part in start-up loop frame table labels numbers; do
  "$tools/scene-calls" "$part" >"$parts/$part" || die "scene-calls failed on $part"
done
# Pictures of few colours are kept indexed, which keeps them exact.
indexed() { convert "$1" -define png:exclude-chunks=date,time "PNG8:$2" || die "ImageMagick could not write $2"; }
# The start view with each object's row number, and A for the axes, where
# its translation lands.
labels=()
while read -r label column row; do
  labels+=(-annotate "+$((column + 4))+$((row - 4))" "$label")
done <"$parts/labels"
convert "$docs/start.png" +antialias -font DejaVu-Sans -pointsize 15 -fill white -stroke black \
  -strokewidth 1 "${labels[@]}" "$parts/start-numbered.png" || die "ImageMagick could not number the start view"
indexed "$parts/start-numbered.png" "$figures/start-numbered.png"
say "   docs/how-it-works/start-numbered.png"
for view in orbits box; do
  "$tools/scene-outside" "$view" "$parts/$view.png" || die "scene-outside failed on $view"
  indexed "$parts/$view.png" "$figures/outside-$view.png"
  say "   docs/how-it-works/outside-$view.png"
done
# i pressed more and more often early on the y orbit, each seen a little later.
strip_presses=(0 4 8 10 12) strip_key_tick=40 strip_tick=90
all_but_last=$(printf '%s, ' "${strip_presses[@]:0:${#strip_presses[@]}-1}")
strip_words="${all_but_last%, } and ${strip_presses[-1]}"
strip_frames=()
for presses in "${strip_presses[@]}"; do
  keys=
  for ((press = 0; press < presses; press++)); do keys+=i; done
  "$frames" ${keys:+--keys "$strip_key_tick:$keys"} --ticks "$strip_tick" "$parts/in-$presses.png" ||
    die "The frame renderer failed"
  strip_frames+=("$parts/in-$presses.png")
done
convert "${strip_frames[@]}" -sample 50% +append "$parts/strip.png" || die "ImageMagick could not make the strip"
indexed "$parts/strip.png" "$figures/moving-in.png"
say "   docs/how-it-works/moving-in.png: i pressed $strip_words times"
# The scripts of the states table's pictures that the page shows, and the
# strip's, for its words.
script_of() { awk -v picture="$1" '$1 == picture { $1 = ""; sub(/^ */, ""); print }' "$states"; }
{
  echo "beforePole $(script_of docs/x-before-pole.png)"
  echo "afterPole $(script_of docs/x-after-pole.png)"
  echo "upsideDown $(script_of docs/y-upside-down.png)"
  echo "wideWindow $(script_of docs/wide.png)"
  echo "farPlane $(script_of tests/reference/farther.png)"
  echo "farPresses $(script_of tests/reference/farther.png | grep -o m | wc -l)"
  echo "stripPresses $strip_words"
  echo "stripKeyTick $strip_key_tick"
  echo "stripTick $strip_tick"
  # How far the plain frame, scaled up, is from the frame drawn at twice the
  # size: what a page that ignored the screen's density would show.
  convert "$project_root/tests/reference/stopped.png" -scale 200% "$parts/stopped-2x.png"
  differing=$(compare -metric AE -fuzz 1% "$parts/stopped-2x.png" "$project_root/tests/reference/dense-2x.png" \
    null: 2>&1)
  echo "stoppedScaledUpDiffers $(echo "$differing" | sed -E ':a;s/([0-9])([0-9]{3})($|,)/\1,\2\3/;ta')"
} >>"$parts/numbers"
# The page: the template with the tools' tables and numbers filled in.
number_script=$(awk '{ name = $1; $1 = ""; sub(/^ /, ""); gsub(/[\/&]/, "\\\\&"); print "s/@" name "@/" $0 "/g" }' \
  "$parts/numbers")
while IFS= read -r line; do
  case "$line" in
  "@INSERT "*"@")
    part=${line#@INSERT }
    cat "$parts/${part%@}"
    ;;
  *) printf '%s\n' "$line" ;;
  esac
done <"$project_root/tools/how-it-works.md.in" | sed "$number_script" >"$docs/how-it-works.md"
left=$(grep -o '@[A-Za-z0-9]*@' "$docs/how-it-works.md" | sort -u | tr '\n' ' ')
[ -z "$left" ] || die "docs/how-it-works.md names what no tool printed: $left"
say "   docs/how-it-works.md"
# The figures the other docs state by hand must be the ones the tools print.
python3 "$project_root/scripts/check_figures.py" "$parts/numbers" "$project_root/tools/doc-figures.txt" \
  "$project_root" || die "Set those figures as the tools print them."

if $check; then
  changed=$(git -C "$project_root" status --porcelain -- docs tests/reference packaging/scene-viewer.png)
  if [ -n "$changed" ]; then
    say "$changed"
    die "These differ from what the sources make: remake them with $0 and commit them."
  fi
  say "   docs/, the reference frames and the icon are what the sources make"
fi
