#!/usr/bin/env bash
# The frame renderer gives the same pictures, bit for bit, for the same key
# script and tick counts, and the script's keys change them.
# The pictures must be the viewer's own: the renderer draws nothing itself.
# Usage: frames_test.sh SCENE-FRAMES RENDERER-SOURCE
set -u
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
help_if_asked "$@"
frames=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/frames-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

if grep -nE '\<(gl(Begin|Vertex|Color|Translate|Rotate|Scale|Ortho|Viewport)|glu(LookAt|Cylinder)|glutSolid|glutWire)' "$source"; then
  fail "the frame renderer draws or projects by itself instead of through the viewer's display and reshape"
fi

script=(--keys 30:x --keys 60:jk --keys 90:z --ticks 120)
for run in first second; do
  mkdir "$work/$run"
  "$frames" "${script[@]}" --every 40 "$work/$run" || fail "the $run run failed"
done
for tick in 00000 00040 00080 00120; do
  cmp -s "$work/first/frame-$tick.png" "$work/second/frame-$tick.png" ||
    fail "frame $tick differs between two runs of the same script"
done
cmp -s "$work/first/frame-00000.png" "$work/first/frame-00040.png" && fail "the orbit did not move the picture"

"$frames" --ticks 120 "$work/no-keys.png" || fail "the run without keys failed"
cmp -s "$work/no-keys.png" "$work/first/frame-00120.png" && fail "the key script changed nothing"

"$frames" --ticks 120 "$work/again.png" || fail "the second run without keys failed"
cmp -s "$work/no-keys.png" "$work/again.png" || fail "the last frame differs between two runs"

"$frames" --ticks -1 "$work/bad.png" 2>/dev/null && fail "a negative tick count was taken"
[ ! -e "$work/bad.png" ] || fail "a rejected run wrote a picture"
echo "PASS"
