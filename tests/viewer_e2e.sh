#!/usr/bin/env bash
# End-to-end checks of the built viewer in the X display named by DISPLAY,
# driven with real key events (xdotool) and watched through screenshots.
# Screenshots of a stopped orbit are compared whole with the frame renderer's
# frames of the states the viewer can be in, so the real program's display
# mode, clear colour, projection and scene are checked, not only that the
# picture changes.
# Usage: viewer_e2e.sh CASE CLOSE-WINDOW SCENE-FRAMES VIEWER [ARGUMENT...]
# VIEWER and its arguments are the command that starts the viewer.
# FRAME_TOLERANCE, if set, is how many pixels a frame may differ by.
# MEMORY_GROWTH_KIB, if set, is how far resident memory's trend may rise
# over the endurance run's measured rounds (2 MiB if not).
set -u
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
help_if_asked "$@"
case_name=$1
close_window=$2
frames=$3
shift 3
viewer=("$@")

work=$(mktemp -d "${TMPDIR:-/tmp}/viewer-e2e.XXXXXX")

cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Also from inside $(...): the message goes to standard error, and the caller
# stops on the failed substitution.
fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

# Keys pressed before the viewer's loop runs wait in its queue for it.
start_viewer() { launch_viewer "$work/stdout" "$work/stderr" "${viewer[@]}"; }

shot() { import -window "$viewer_window" "$work/$1.png" || fail "could not take screenshot $1"; }

# Counts the pixels in which two screenshots differ.
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }
same() { [ "$(differing "$1" "$2")" = 0 ]; }

press() { xdotool key "${viewer_keys[@]}" --delay 40 "$@"; }

# Frames come as fast as the loop runs; a pause this long spans many ticks,
# even on a slow renderer. It is waited only to see that nothing changes:
# every change a test looks for is waited for as a condition.
settle() { sleep 0.5; }

# How long a condition is waited for: far above what a busy machine needs.
most_seconds_waited=60

# Usage: wait_until still|moving SHOT WHAT
# Takes screenshots a settle apart until two in a row are the same (still)
# or differ (moving), and keeps the last as SHOT; fails, naming WHAT it
# waited for, if that does not come.
wait_until() {
  local want=$1 name=$2 what=$3 started=$SECONDS
  shot "$name"
  while :; do
    settle
    shot "$name-next"
    if same "$name" "$name-next"; then
      [ "$want" = still ] && return 0
    else
      [ "$want" = moving ] && { cp "$work/$name-next.png" "$work/$name.png"; return 0; }
    fi
    cp "$work/$name-next.png" "$work/$name.png"
    [ $((SECONDS - started)) -lt $most_seconds_waited ] ||
      fail "waited $most_seconds_waited s for $what"
  done
}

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

tolerance=(--tolerance "${FRAME_TOLERANCE:-0}")

# The viewer is stopped within this many ticks of its start; at several
# hundred frames a second that leaves it seconds.
most_ticks_before_stop=5000
# A turn later the angle is the same but for rounding, and the picture may be
# too: the state is then one of several, all kept as candidates.
ticks_a_turn=720
candidates=()

# Usage: find_stop SHOT
# Sets candidates to the ticks of the plain start orbit, up to
# most_ticks_before_stop, whose frame is the stopped viewer's SHOT; fails
# unless there is one.
find_stop() {
  local first tick found
  first=$("$frames" --ticks $most_ticks_before_stop "${tolerance[@]}" --match "$work/$1.png") ||
    fail "$1 is no frame of the orbit's first $most_ticks_before_stop ticks"
  candidates=("$first")
  for ((tick = first + ticks_a_turn; tick <= most_ticks_before_stop; tick += ticks_a_turn)); do
    found=$("$frames" --ticks $((tick + 1)) --from $((tick - 1)) "${tolerance[@]}" \
      --match "$work/$1.png") && candidates+=("$found")
  done
}

# Usage: expect_frame SHOT SIZE OFFSET:KEYS...
# The window must come to show, but for the tolerance, the frame renderer's
# frame of a window of SIZE, stopped at a candidate tick with each KEYS
# pressed OFFSET ticks after it, at the last OFFSET; it is kept as SHOT.
# Candidates whose frame it does not show are dropped.
expect_frame() {
  local shot=$1 size=$2 stop press last kept=() started=$SECONDS
  shift 2
  while :; do
    shot "$shot"
    for stop in "${candidates[@]}"; do
      local script=(--size "$size")
      for press in "$@"; do
        last=$((stop + ${press%%:*}))
        script+=(--keys "$last:${press#*:}")
      done
      "$frames" "${script[@]}" --ticks "$last" --from "$last" "${tolerance[@]}" \
        --match "$work/$shot.png" >/dev/null && kept+=("$stop")
    done
    [ ${#kept[@]} -gt 0 ] && break
    [ $((SECONDS - started)) -lt $most_seconds_waited ] ||
      fail "waited $most_seconds_waited s for $shot to be the frame of $* after a stop at tick ${candidates[*]}"
    settle
  done
  candidates=("${kept[@]}")
}

resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$viewer_pid/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$viewer_pid/stat"; }

case "$case_name" in
orbit)
  start_viewer
  # The window was found by a search that ignores case; the title must be
  # exactly as a person reads it.
  title=$(xdotool getwindowname "$viewer_window")
  [ "$title" = "Snapshot of my Scene" ] || fail "the window is titled \"$title\""
  shot first
  [ "$(identify -format %wx%h "$work/first.png")" = 600x600 ] || fail "the window is not 600 x 600"
  wait_until moving later "the picture to change by itself"
  close_viewer
  ;;

keys)
  start_viewer
  press j
  wait_until still stopped "the orbit to stop after j"
  find_stop stopped

  press X J K I M Y Z 1 space Escape Return Up F1
  settle
  shot others
  same stopped others || fail "a key other than the seven changed the picture"

  # Keys are taken in order: once the frame after the i's shows, the keys
  # before them have been taken too, and it shows that they changed nothing.
  press i i i
  expect_frame nearer 600x600 1:jiii
  press m m m m
  expect_frame farther 600x600 1:jiiimmmm
  press i
  expect_frame back 600x600 1:jiiimmmmi
  same stopped back || fail "i did not undo m"

  # A second j runs the orbit backwards; k stops it where it got to.
  press j
  wait_until moving backwards "a second j to set the orbit going again"
  press k
  wait_until still stopped-again "k after two j to stop the orbit"
  for stop in "${candidates[@]}"; do
    back=$("$frames" --keys $((stop + 1)):jj --ticks $((stop + 1 + most_ticks_before_stop)) \
      --from $((stop + 2)) "${tolerance[@]}" --match "$work/stopped-again.png") && break
  done
  [ -n "$back" ] || fail "after a second j and a k the picture is no frame of the orbit running backwards"
  echo "stopped at tick $stop, and again $((back - stop - 1)) ticks backwards"
  close_viewer
  ;;

axes)
  # Each axis takes the angle the stopped orbit has reached, and ticks before
  # the next key comes; y after z keeps the up vector z left, upside down when
  # the eye was on z's far side.
  start_viewer
  press j
  wait_until still y-orbit "the orbit to stop after j"
  find_stop y-orbit
  presses=(1:j)
  for axis in x z y; do
    press "$axis"
    presses+=("$((${#presses[@]} + 1)):$axis")
    expect_frame "after-$axis" 600x600 "${presses[@]}"
  done
  settle
  shot later
  same after-y later || fail "the stopped orbit moved after the axis keys"
  close_viewer
  ;;

resize)
  # Window shapes that are no whole multiple of one another, wide and tall.
  start_viewer
  press j
  wait_until still square "the orbit to stop after j"
  find_stop square
  for size in 900x500 500x760; do
    xdotool windowsize --sync "$viewer_window" "${size%x*}" "${size#*x}"
    expect_frame "$size" "$size" 1:j
  done
  close_viewer
  ;;

close)
  start_viewer
  close_viewer
  ;;

steer)
  # The keys seen to act, without the frame renderer's search for the frame
  # of each state, which under emulation takes minutes: j stops the orbit,
  # x moves the stopped eye onto the x orbit, and k sets it going again.
  start_viewer
  press j
  wait_until still stopped "the orbit to stop after j"
  press x
  started=$SECONDS
  until shot on-x && ! same stopped on-x; do
    [ $((SECONDS - started)) -lt $most_seconds_waited ] ||
      fail "waited $most_seconds_waited s for x to move the stopped eye"
    settle
  done
  wait_until still on-x "the orbit to stay stopped after x"
  press k
  wait_until moving going "k to set the orbit going again"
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
  # Rounds of the same work: the seven keys, a resize there and back, and a
  # burst of random key events, each round ended once the viewer has spent
  # the same processor time drawing, so that it draws about as many frames in
  # a round on a busy machine as on a quiet one. After the first rounds (the
  # burst's one-off allocations, the resized buffers) resident memory's trend
  # over the rounds, fitted by least squares, must not rise by more than
  # MEMORY_GROWTH_KIB across them: a leak of a kilobyte a key or of a
  # quarter of one a frame rises by several times that, while a single
  # round's swing weighs little in the fit. glibc is told to give large
  # blocks back once freed, as it does at first: left to itself it learns to
  # keep them after the resizes free the window's buffers, and the heap then
  # creeps up for many rounds without a leak. llvmpipe draws on two threads,
  # as on a small machine: on more, each frame costs more processor time,
  # and a round would draw fewer frames.
  viewer=(env MALLOC_MMAP_THRESHOLD_=131072 MALLOC_TRIM_THRESHOLD_=131072 LP_NUM_THREADS=2 "${viewer[@]}")
  start_viewer
  warm_up_rounds=3 measured_rounds=8
  keys_a_round=400 burst_a_round=1000
  cpu_ticks_a_round=600 # clock ticks of 1/100 s
  round_limit=120       # seconds: far above a round's need on a busy machine
  measured=()
  for ((round = 1; round <= warm_up_rounds + measured_rounds; round++)); do
    round_start=$SECONDS
    kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer died in round $round"
    ticks_before=$(cpu_ticks)
    xdotool type "${viewer_keys[@]}" --delay 2 "$(tr -dc 'ijkmxyz' </dev/urandom | head -c $keys_a_round)"
    xdotool windowsize --sync "$viewer_window" 900 500
    xdotool windowsize --sync "$viewer_window" 600 600
    xdotool type "${viewer_keys[@]}" --delay 1 "$(tr -dc 'A-Za-z0-9 ' </dev/urandom | head -c $burst_a_round)"
    until [ "$(cpu_ticks)" -ge $((ticks_before + cpu_ticks_a_round)) ]; do
      kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer died in round $round"
      [ $((SECONDS - round_start)) -lt $round_limit ] ||
        fail "round $round: the viewer did not spend $cpu_ticks_a_round clock ticks drawing within $round_limit s"
      sleep 0.1
    done
    rss=$(resident_kib)
    echo "round $round: $rss KiB resident after $((SECONDS - round_start)) s"
    [ $round -gt $warm_up_rounds ] && measured+=("$rss")
  done
  growth=$(printf '%s\n' "${measured[@]}" | awk '
    { x[NR] = NR; y[NR] = $1; sx += NR; sy += $1 }
    END {
      for (i = 1; i <= NR; i++) { sxy += (x[i] - sx / NR) * (y[i] - sy / NR); sxx += (x[i] - sx / NR) ^ 2 }
      printf "%d\n", sxy / sxx * (NR - 1)
    }')
  echo "resident memory over the $measured_rounds rounds after the first $warm_up_rounds: ${measured[*]} KiB;" \
    "its trend rises by $growth KiB"
  [ "$growth" -le "${MEMORY_GROWTH_KIB:-2048}" ] ||
    fail "resident memory's trend rose by $growth KiB over $measured_rounds rounds of the same work"
  shot end
  close_viewer
  ;;

*)
  fail "no such case"
  ;;
esac
echo "PASS ($case_name)"
