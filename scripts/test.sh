#!/usr/bin/env bash
# Builds the viewer with its tests in build/default and runs the whole CTest
# suite in a private virtual X display. Arguments go to ctest:
# `scripts/test.sh -L unit` runs only the unit tests. With --sanitize first,
# the unit tests run again under AddressSanitizer and UBSan. With CI set,
# warnings are errors, the tree is build/ci, and the unit tests run again
# under the sanitizers and once more built with clang.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

sanitize=false
if [ "${1:-}" = --sanitize ]; then
  sanitize=true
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
step "Starting a private virtual display"
start_private_display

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
