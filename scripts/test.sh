#!/usr/bin/env bash
# Usage: scripts/test.sh [--sanitize | --xwayland] [--record] [CTEST-ARGUMENT...]
# Builds the viewer with its tests in build/default and runs the whole CTest
# suite, the display tests in a private virtual X display. Arguments go to
# ctest: `scripts/test.sh -L unit` runs only the unit tests, which need no
# display. With --sanitize first,
# the unit tests run again under AddressSanitizer and UBSan. With --xwayland
# first, only the display tests run, in Xwayland under a headless weston, as
# on a Wayland desktop. With --record (and no ctest arguments), a run in
# which every test passed writes its tests and their times by label, with
# the machine and the renderer, into docs/testing.md's block test-times (with
# --xwayland, docs/building.md's xwayland-test-times). With CI set,
# warnings are errors, the tree is build/ci, and the unit tests run again
# under the sanitizers and once more built with clang.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

sanitize=false xwayland=false record=false
if [ "${1:-}" = --sanitize ]; then
  sanitize=true
  shift
elif [ "${1:-}" = --xwayland ]; then
  xwayland=true
  shift
fi
if [ "${1:-}" = --record ]; then
  record=true
  shift
  [ $# -eq 0 ] || die "--record writes the whole suite's times: give it no ctest arguments."
fi
load_at_start=$(cut -d' ' -f1 /proc/loadavg)
main_preset=default
packages=("${build_packages[@]}" "${test_packages[@]}")
strict=()
if [ -n "${CI:-}" ]; then
  main_preset=ci
  sanitize=true
  packages+=(clang)
  strict=(-DSCENE_VIEWER_WARNINGS_AS_ERRORS=ON)
fi

need_packages "${packages[@]}"
build_preset "$main_preset"
junit=
if $record; then
  need_packages python3
  junit="$project_root/build/$main_preset/last-run-junit.xml"
fi
# Usage: record_times DOC BLOCK COMMAND CTEST-ARGUMENT...
# Writes the run's tests and times, from its JUnit file, into DOC's BLOCK.
record_times() {
  local doc=$1 block=$2 command=$3 renderer
  shift 3
  (cd "$project_root" && ctest --preset "$main_preset" -N --show-only=json-v1 "$@") >"$junit.json" ||
    die "ctest could not list the tests"
  renderer=$("$project_root/build/$main_preset/tools/scene-frames" --renderer) || renderer=
  # The renderer and its OpenGL version, as the frame renderer gives them.
  renderer=${renderer// | /, OpenGL }
  python3 "$project_root/scripts/test_times.py" "$junit" "$junit.json" |
    python3 "$project_root/scripts/doc_blocks.py" write "$project_root/$doc" "$block" --command "$command" \
      --renderer "${renderer:-unknown}" --load-average "$load_at_start" --cores-given "$(nproc)" ||
    die "Could not write $doc"
}
if $xwayland; then
  need_packages "${display_packages[@]}" "${wayland_packages[@]}"
  step "Starting a headless weston with Xwayland"
  start_private_xwayland
  test_preset "$main_preset" -L display ${junit:+--output-junit "$junit"} "$@" || exit 1
  ! $record || record_times docs/building.md xwayland-test-times "scripts/test.sh --xwayland --record" -L display
  exit
fi
# Only a run that takes display tests needs the display and its packages.
if (cd "$project_root" && ctest --preset "$main_preset" -N --show-only=json-v1 "$@") 2>/dev/null |
  grep -q '"display"'; then
  need_packages "${display_packages[@]}"
  step "Starting a private virtual display"
  start_private_display
  say "   the display tests take turns; the endurance run among them takes one to two minutes"
fi

status=0
if test_preset "$main_preset" ${junit:+--output-junit "$junit"} "$@"; then
  ! $record || record_times docs/testing.md test-times "scripts/test.sh --record"
else
  status=1
fi

if $sanitize; then
  build_preset sanitize "${strict[@]}"
  test_preset sanitize || status=1
fi
if [ -n "${CI:-}" ]; then
  build_preset clang
  test_preset clang || status=1
fi
exit $status
