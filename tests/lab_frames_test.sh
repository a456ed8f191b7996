#!/usr/bin/env bash
# The lab's frame renderer draws through the lab's stand-ins: with no switch
# it draws the viewer's own frame, bit for bit; each switch of the lab's
# reference table changes the frame, into that table's picture (exactly on
# the renderer that made them, else but for one pixel in a hundred); and a
# fragment that names no switch is refused.
# Usage: lab_frames_test.sh SCENE-LAB-FRAMES SCENE-FRAMES SOURCE-DIR
set -u
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
help_if_asked "$@"
lab_frames=$1
frames=$2
source_dir=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/lab-frames-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

fail() {
  echo "FAIL: $*"
  status=1
}

differing() {
  compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

script=(--ticks 40)
"$frames" "${script[@]}" "$work/viewer.png" || fail "the viewer's frame renderer failed"
"$lab_frames" "${script[@]}" "$work/own.png" || fail "the lab's frame renderer failed"
[ "$(differing "$work/own.png" "$work/viewer.png")" = 0 ] ||
  fail "with no switch the lab's frame is not the viewer's own"

exact=false
[ "$("$frames" --renderer)" = "$(cat "$source_dir/tests/reference/renderer.txt")" ] && exact=true
most_differing=0
$exact || most_differing=3600
while read -r picture switches rest; do
  case "$picture" in '' | '#'*) continue ;; esac
  read -ra lab_script <<<"$rest"
  drawn="$work/$(basename "$picture")"
  "$lab_frames" --switches "$switches" "${lab_script[@]}" "$drawn" || {
    fail "$switches: the lab's frame renderer failed"
    continue
  }
  [ "$(differing "$drawn" "$work/own.png")" -gt 1000 ] || fail "$switches changes the frame by a thousand pixels or less"
  differ=$(differing "$drawn" "$source_dir/$picture")
  [ "$differ" -le "$most_differing" ] || fail "$switches: $differ pixels differ from $picture"
done <"$source_dir/tests/reference/lab/states.txt"

"$lab_frames" --switches depth=of --ticks 1 "$work/bad.png" 2>/dev/null && fail "a misspelt switch was taken"
[ ! -e "$work/bad.png" ] || fail "a refused run wrote a picture"
[ $status -eq 0 ] && echo "PASS"
exit $status
