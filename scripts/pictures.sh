#!/usr/bin/env bash
# Usage: scripts/pictures.sh [--check]
# (Re)makes every picture in docs/, the reference frames of the render tests
# and of the learner's lab, the desktop icon and docs/how-it-works.md with its figures from nothing,
# with the frame renderer and the other tools in tools/ in a private virtual
# display. The renderer plays the viewer from its start state with fixed key
# presses at fixed ticks, so the same build and renderer give the same
# files, bit for bit. It fails where the page shows a picture that is not
# there or a name the code no longer has, where another doc states a figure
# otherwise than the code decides it, and where a doc states a figure of the
# code's that tools/doc-figures.txt does not list. It notes the versions of
# the Debian packages the files rest on in
# tests/reference/pictures-made-with.txt. With --check it then fails if any
# of the files it makes differs from what is committed, and says which of
# those packages are here at other versions.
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
# What the files it makes rest on besides the project's own code: Mesa's
# renderer with GLUT and GLU, libpng and zlib, which write the frames, and
# ImageMagick with FreeType and the font, which set the figures' words,
# index their colours and put the animation together. The icon is the
# project's own bytes (scripts/icon.py), but for zlib.
made_with="$project_root/tests/reference/pictures-made-with.txt"
made_with_packages=(libgl1-mesa-dri libglut3.12 libglu1-mesa libpng16-16 zlib1g imagemagick-6.q16
  libmagickcore-6.q16-6 libfreetype6 fonts-dejavu-core)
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
# Usage: script_of PICTURE
# The frame renderer's script of a picture of the states table.
script_of() { awk -v picture="$1" '$1 == picture { $1 = ""; sub(/^ */, ""); print }' "$states"; }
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
python3 "$project_root/scripts/icon.py" png "$icon/opaque.png" "$project_root/packaging/scene-viewer.png" ||
  die "Could not make the icon"
rm -rf "$icon"
say "   packaging/scene-viewer.png: the same without its black"

step "Rendering the lab's reference frames of tests/reference/lab/states.txt"
while read -r path switches script; do
  case "$path" in "" | "#"*) continue ;; esac
  say "   $path: --switches $switches $script"
  # shellcheck disable=SC2086 # the script is a list of options
  "$project_root/build/tools/lab/scene-lab-frames" --switches "$switches" $script "$project_root/$path" ||
    die "The lab's frame renderer failed on $path"
done <"$project_root/tests/reference/lab/states.txt"

histories=tests/reference/lab/histories.txt
step "Writing the lab's pixel histories, $histories"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/scene-viewer-history.XXXXXX")
{
  echo "# What scene-lab-frames prints of four pixels at tick 40: where an outline is hidden at its face's"
  echo "# depth, where a bar, a slab and a block pile up, on an axis, on the background. Each run follows"
  echo "# a line '## SWITCHES | SCRIPT'. Written by scripts/pictures.sh; the lab's desktop and browser tests"
  echo "# compare the histories with it, draw for draw."
  for switches in "" depth=off hide=3; do
    echo "## $switches | --ticks 40"
    "$project_root/build/tools/lab/scene-lab-frames" --switches "$switches" --pixel 289,420 --pixel 268,406 \
      --pixel 300,300 --pixel 0,0 --ticks 40 "$scratch/frame.png" || die "The lab's frame renderer failed on $switches"
  done
} >"$project_root/$histories"
rm -rf "$scratch"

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
for part in start-up loop frame table labels numbers keys; do
  "$tools/scene-calls" "$part" >"$parts/$part" || die "scene-calls failed on $part"
done
# Pictures of few colours are kept indexed, which keeps them exact.
indexed() { convert "$1" -define png:exclude-chunks=date,time "PNG8:$2" || die "ImageMagick could not write $2"; }
# Usage: words_on PICTURE OUT [IMAGEMAGICK-OPTION...]
# Writes PICTURE to OUT with words set on it, as the options place them: in
# DejaVu Sans, white with a black edge unless the options say otherwise,
# without antialiasing, so that the picture keeps few colours.
words_on() {
  local picture=$1 out=$2
  shift 2
  convert "$picture" +antialias -font DejaVu-Sans -pointsize 15 -fill white -stroke black -strokewidth 1 \
    "$@" "$out" || die "ImageMagick could not set words on $out"
}
# Usage: panel PICTURE OUT WORDS
# The frame at half size with WORDS at its top left, for a row of frames.
panel() {
  words_on "$1" "$2" -sample 50% -annotate +6+18 "$3"
}
# The start view with each object's row number, and A for the axes, where
# its translation lands.
labels=()
while read -r label column row; do
  labels+=(-annotate "+$((column + 4))+$((row - 4))" "$label")
done <"$parts/labels"
words_on "$docs/start.png" "$parts/start-numbered.png" "${labels[@]}"
indexed "$parts/start-numbered.png" "$figures/start-numbered.png"
say "   docs/how-it-works/start-numbered.png"
# The outside views with the axes named where they end, and each colour's
# meaning at the top left, in that colour.
for view in orbits box; do
  "$tools/scene-outside" "$view" "$parts/$view.png" >"$parts/$view.words" || die "scene-outside failed on $view"
  words=() line=0
  while read -r kind first second rest; do
    case "$kind" in
    label) words+=(-fill white -annotate "+$((second + 3))+$((rest + 5))" "$first") ;;
    legend)
      line=$((line + 1))
      words+=(-fill "$first" -annotate "+8+$((line * 20))" "$second $rest")
      ;;
    esac
  done <"$parts/$view.words"
  words_on "$parts/$view.png" "$parts/$view-words.png" "${words[@]}"
  indexed "$parts/$view-words.png" "$figures/outside-$view.png"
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
  panel "$parts/in-$presses.png" "$parts/in-$presses-words.png" "i x $presses"
  strip_frames+=("$parts/in-$presses-words.png")
done
convert "${strip_frames[@]}" +append "$parts/strip.png" || die "ImageMagick could not make the strip"
indexed "$parts/strip.png" "$figures/moving-in.png"
say "   docs/how-it-works/moving-in.png: i pressed $strip_words times"
# Over the x orbit's pole: the pictures before and after it, and the one
# after it as a camera without the flip of the up direction would draw it.
before_pole=$(script_of docs/x-before-pole.png) after_pole=$(script_of docs/x-after-pole.png)
# shellcheck disable=SC2086 # the script is a list of options
"$frames" $after_pole --no-flip "$parts/pole-no-flip.png" || die "The frame renderer failed"
panel "$docs/x-before-pole.png" "$parts/pole-1.png" "tick ${before_pole##*--ticks }: up +y"
panel "$docs/x-after-pole.png" "$parts/pole-2.png" "tick ${after_pole##*--ticks }: up -y"
panel "$parts/pole-no-flip.png" "$parts/pole-3.png" "tick ${after_pole##*--ticks }, no flip: up +y"
convert "$parts"/pole-[123].png +append "$parts/pole.png" || die "ImageMagick could not make the pole's row"
indexed "$parts/pole.png" "$figures/over-the-pole.png"
say "   docs/how-it-works/over-the-pole.png"
# The far plane: the same tick, without m and after many presses of it.
far_script=$(script_of tests/reference/farther.png)
far_ticks=${far_script##*--ticks }
far_presses=$(echo "$far_script" | grep -o m | wc -l)
"$frames" --ticks "$far_ticks" "$parts/far-0.png" || die "The frame renderer failed"
# shellcheck disable=SC2086 # the script is a list of options
"$frames" $far_script "$parts/far-m.png" || die "The frame renderer failed"
panel "$parts/far-0.png" "$parts/far-1.png" "m x 0"
panel "$parts/far-m.png" "$parts/far-2.png" "m x $far_presses"
convert "$parts"/far-[12].png +append "$parts/far.png" || die "ImageMagick could not make the far plane's row"
indexed "$parts/far.png" "$figures/far-plane.png"
say "   docs/how-it-works/far-plane.png"
# The scripts of the states table's pictures that the page shows, and the
# other figures', for its words.
{
  echo "beforePole $before_pole"
  echo "afterPole $after_pole"
  echo "upsideDown $(script_of docs/y-upside-down.png)"
  echo "wideWindow $(script_of docs/wide.png)"
  echo "farPlane $far_script"
  echo "farPresses $far_presses"
  echo "nearerPresses $(script_of tests/reference/nearer.png | grep -o ':i*' | tr -d ':\n' | wc -c)"
  echo "pastAxisPresses $(script_of tests/reference/past-the-axis.png | grep -o ':i*' | tr -d ':\n' | wc -c)"
  echo "stripPresses $strip_words"
  echo "stripKeyTick $strip_key_tick"
  echo "stripTick $strip_tick"
  # The project's version, which the release's file names carry.
  version=$(cache_value "$project_root/build/tools" CMAKE_PROJECT_VERSION)
  echo "projectVersion $version"
  echo "projectMajorMinor ${version%.*}"
  # How far the plain frame, scaled up, is from the frame drawn at twice the
  # size: what a page that ignored the screen's density would show.
  convert "$project_root/tests/reference/stopped.png" -scale 200% "$parts/stopped-2x.png"
  differing=$(compare -metric AE -fuzz 1% "$parts/stopped-2x.png" "$project_root/tests/reference/dense-2x.png" \
    null: 2>&1)
  echo "stoppedScaledUpDiffers $(echo "$differing" | sed -E ':a;s/([0-9])([0-9]{3})($|,)/\1,\2\3/;ta')"
} >>"$parts/numbers"
# The changes the page asks its reader to try, in the words of the table the
# try-it test makes them from.
python3 "$project_root/tests/try_it_test.py" --words "$project_root" "$parts" ||
  die "Could not read tools/try-it.txt"
# The frames the page shows of them, each drawn by its changed sources' own
# frame renderer.
python3 "$project_root/tests/try_it_test.py" --frames "$project_root" "$parts" ||
  die "Could not draw the changes' frames"
for drawn in "$parts"/try-it-*.png; do
  [ -e "$drawn" ] || continue
  indexed "$drawn" "$figures/${drawn##*/}"
  say "   docs/how-it-works/${drawn##*/}"
done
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
left=$(grep -o '@[A-Za-z0-9]\+@' "$docs/how-it-works.md" | sort -u | tr '\n' ' ')
[ -z "$left" ] || die "docs/how-it-works.md names what no tool printed: $left"
say "   docs/how-it-works.md"
python3 "$project_root/scripts/check_names.py" "$docs/how-it-works.md" "$project_root" ||
  die "Mend tools/how-it-works.md.in."
# The figures the other docs state by hand must be the ones the tools print.
python3 "$project_root/scripts/check_figures.py" --unlisted "$parts/numbers" "$project_root/tools/doc-figures.txt" \
  "$project_root" || die "Set those figures as the code decides them, and list each in tools/doc-figures.txt."

if $check; then
  changed=$(git -C "$project_root" status --porcelain -- docs tests/reference packaging/scene-viewer.png)
  if [ -n "$changed" ]; then
    say "$changed"
    say_tool_versions "$made_with"
    die "These differ from what the sources make: remake them with $0 and commit them."
  fi
  say "   docs/, the reference frames and the icon are what the sources make"
else
  note_tool_versions "$made_with" "${made_with_packages[@]}"
  say "   ${made_with#"$project_root"/}: the versions of the packages they were made with"
fi
