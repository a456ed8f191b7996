#!/usr/bin/env bash
# Usage: scripts/test.sh [--sanitize | --xwayland] [CTEST-ARGUMENT...]
# Builds the viewer with its tests in build/default and runs the whole CTest
# suite, the display tests in a private virtual X display. Arguments go to
# ctest: `scripts/test.sh -L unit` runs only the unit tests, which need no
# display. With --sanitize first,
# the unit tests run again under AddressSanitizer and UBSan. With --xwayland
# first, only the display tests run, in Xwayland under a headless weston, as
# on a Wayland desktop. With CI set,
# warnings are errors, the tree is build/ci, and the unit tests run again
# under the sanitizers and once more built with clang.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

sanitize=false xwayland=false
if [ "${1:-}" = --sanitize ]; then
  sanitize=true
  shift
elif [ "${1:-}" = --xwayland ]; then
  xwayland=true
  shift
fi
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
if $xwayland; then
  need_packages "${display_packages[@]}" "${wayland_packages[@]}"
  step "Starting a headless weston with Xwayland"
  start_private_xwayland
  test_preset "$main_preset" -L display "$@"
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
test_preset "$main_preset" "$@" || status=1

if $sanitize; then
  build_preset sanitize "${strict[@]}"
  test_preset sanitize || status=1
fi
if [ -n "${CI:-}" ]; then
  build_preset clang
  test_preset clang || status=1
fi
exit $status
