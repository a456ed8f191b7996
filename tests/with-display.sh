#!/usr/bin/env bash
# Runs a command with an X display: the one given in DISPLAY, or else a
# private virtual one that lives as long as the command.
# Usage: with-display.sh COMMAND [ARGUMENT...]
set -u
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
help_if_asked "$@"
# Listing a test binary's tests opens no window.
if [ -n "${DISPLAY:-}" ] || [ "${2:-}" = --gtest_list_tests ]; then
  exec "$@"
fi
start_private_display
"$@"
exit $?
