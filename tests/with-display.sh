#!/usr/bin/env bash
# Runs a command with an X display: the one given in DISPLAY, or else a
# private virtual one that lives as long as the command.
set -u
# Listing a test binary's tests opens no window.
if [ -n "${DISPLAY:-}" ] || [ "${2:-}" = --gtest_list_tests ]; then
  exec "$@"
fi
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
start_private_display
"$@"
exit $?
