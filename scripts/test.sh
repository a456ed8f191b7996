#!/usr/bin/env bash
# Builds the viewer with its tests in build/ and runs the whole CTest suite in
# a private virtual X display. Arguments go to ctest: `scripts/test.sh -L unit`
# runs only the unit tests. With CI set (or --sanitize first), warnings are
# errors and the unit tests run again under AddressSanitizer and UBSan.
set -u
. "$(dirname "$0")/common.sh"

strict=OFF
sanitize=false
if [ "${1:-}" = --sanitize ]; then
  sanitize=true
  shift
fi
if [ -n "${CI:-}" ]; then
  strict=ON
  sanitize=true
fi

need_packages "${build_packages[@]}" "${test_packages[@]}"
build_in "$project_root/build" -DBUILD_TESTING=ON -DSCENE_VIEWER_WARNINGS_AS_ERRORS=$strict
start_private_display

status=0
ctest --test-dir "$project_root/build" --output-on-failure --parallel "$(nproc)" "$@" || status=1

if $sanitize; then
  say "Unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer:"
  build_in "$project_root/build-sanitize" -DBUILD_TESTING=ON -DSCENE_VIEWER_WARNINGS_AS_ERRORS=$strict \
    -DSCENE_VIEWER_SANITIZE=ON
  ctest --test-dir "$project_root/build-sanitize" --output-on-failure --parallel "$(nproc)" -L unit ||
    status=1
fi
exit $status
