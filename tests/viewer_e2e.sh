#!/usr/bin/env bash
# End-to-end checks of the built viewer in the X display named by DISPLAY,
# driven with real key events (xdotool) and watched through screenshots.
# Usage: viewer_e2e.sh CASE CLOSE-WINDOW VIEWER [ARGUMENT...]
# VIEWER and its arguments are the command that starts the viewer.
set -u
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
case_name=$1
close_window=$2
shift 2
viewer=("$@")

work=$(mktemp -d "${TMPDIR:-/tmp}/viewer-e2e.XXXXXX")

cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*"
  exit 1
}

start_viewer() {
  launch_viewer "$work/stdout" "$work/stderr" "${viewer[@]}"
  sleep 0.3
}

shot() { import -window "$viewer_window" "$work/$1.png" || fail "could not take screenshot $1"; }

# Counts the pixels in which two screenshots differ.
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }
same() { [ "$(differing "$1" "$2")" = 0 ]; }

press() {
  xdotool key --delay 40 "$@"
  sleep 0.3
}

# Frames come as fast as the loop runs; a pause this long spans many ticks.
settle() { sleep 0.5; }

close_viewer() {
  "$close_window" "$viewer_window" || fail "could not send WM_DELETE_WINDOW"
  local waited=0
  while kill -0 "$viewer_pid" 2>/dev/null; do
    [ $waited -ge 100 ] && fail "still running 10 s after its window was closed"
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$viewer_pid"
  local status=$?
  viewer_pid=
  [ $status -eq 0 ] || fail "exit status $status after the window was closed"
  if [ -s "$work/stdout" ] || [ -s "$work/stderr" ]; then
    fail "printed: $(cat "$work/stdout" "$work/stderr")"
  fi
}

resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$viewer_pid/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$viewer_pid/stat"; }

case "$case_name" in
orbit)
  start_viewer
  shot first
  [ "$(identify -format %wx%h "$work/first.png")" = 600x600 ] || fail "the window is not 600 x 600"
  settle
  shot later
  ! same first later || fail "the picture does not change by itself"
  close_viewer
  ;;

keys)
  start_viewer
  press j
  shot stopped
  settle
  shot still
  same stopped still || fail "j did not stop the orbit"

  press X J K I M Y Z 1 space Escape Return Up F1
  settle
  shot others
  same stopped others || fail "a key other than the seven changed the picture"

  press i
  shot nearer
  ! same stopped nearer || fail "i did not change the stopped picture"
  press m
  shot back
  same stopped back || fail "m did not undo i"

  press j
  shot backwards
  settle
  shot backwards-later
  ! same backwards backwards-later || fail "a second j did not set the orbit going again"
  close_viewer
  ;;

axes)
  start_viewer
  press j
  shot y-orbit
  press x
  shot x-orbit
  ! same y-orbit x-orbit || fail "x did not change the orbit"
  settle
  shot x-orbit-later
  same x-orbit x-orbit-later || fail "the x orbit moved while stopped"
  press z
  shot z-orbit
  ! same x-orbit z-orbit || fail "z did not change the orbit"
  ! same y-orbit z-orbit || fail "z shows the y orbit"
  close_viewer
  ;;

resize)
  # Both windows span 60 units on their shorter side at 10 pixels a unit, so
  # the square picture must reappear unscaled in the middle of the longer one.
  start_viewer
  press j
  shot square
  for size in "1200 600 600x600+300+0" "600 1200 600x600+0+300"; do
    read -r width height middle <<<"$size"
    xdotool windowsize --sync "$viewer_window" "$width" "$height"
    settle
    shot resized
    [ "$(identify -format %wx%h "$work/resized.png")" = "${width}x$height" ] || fail "window is not $width x $height"
    convert "$work/resized.png" -crop "$middle" +repage "$work/middle.png"
    count=$(differing square middle)
    [ "$count" -lt 3600 ] 2>/dev/null || fail "at $width x $height the picture is stretched or moved ($count pixels differ)"
  done
  close_viewer
  ;;

close)
  start_viewer
  close_viewer
  ;;

no-display)
  env -u DISPLAY -u XAUTHORITY "${viewer[@]}" >"$work/stdout" 2>"$work/stderr" </dev/null
  status=$?
  [ $status -ne 0 ] || fail "exit status 0 with no display"
  [ $status -lt 128 ] || fail "killed by signal $((status - 128))"
  grep -qi "display" "$work/stderr" || fail "no word of the display: $(cat "$work/stderr")"
  [ ! -s "$work/stdout" ] || fail "printed to standard output"
  ;;

endurance)
  # 60 s of key presses every 300 ms, with a burst of 5,000 random key events
  # a third of the way in; resident memory must not grow from the first half
  # to the second, and the loop must go on drawing.
  start_viewer
  seconds=60
  start=$SECONDS
  first_peak=0
  second_peak=0
  ticks_before=$(cpu_ticks)
  burst_done=false
  next_check=$((start + 10))
  while [ $((SECONDS - start)) -lt $seconds ]; do
    kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer died"
    xdotool key "$(echo i m j k x y z | tr ' ' '\n' | shuf -n1)"
    if ! $burst_done && [ $((SECONDS - start)) -ge 20 ]; then
      burst_start=$SECONDS
      xdotool type --delay 1 "$(tr -dc 'A-Za-z0-9 ' </dev/urandom | head -c 5000)"
      echo "burst of 5000 random key events took $((SECONDS - burst_start)) s"
      burst_done=true
    fi
    rss=$(resident_kib)
    if [ $((SECONDS - start)) -lt $((seconds / 2)) ]; then
      [ "$rss" -gt "$first_peak" ] && first_peak=$rss
    else
      [ "$rss" -gt "$second_peak" ] && second_peak=$rss
    fi
    if [ $SECONDS -ge $next_check ]; then
      ticks=$(cpu_ticks)
      [ "$ticks" -gt $((ticks_before + 10)) ] || fail "stopped drawing: little CPU time in 10 s"
      ticks_before=$ticks
      next_check=$((SECONDS + 10))
    fi
    sleep 0.3
  done
  echo "resident memory peaks: first half $first_peak KiB, second half $second_peak KiB"
  [ "$second_peak" -le $((first_peak + 2048)) ] || fail "resident memory grew by $((second_peak - first_peak)) KiB"
  shot end
  close_viewer
  ;;

*)
  fail "no such case"
  ;;
esac
echo "PASS ($case_name)"
