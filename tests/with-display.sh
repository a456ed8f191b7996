#!/usr/bin/env bash
# Runs a command with an X display: the one given in DISPLAY, or else a
# private virtual one that lives as long as the command.
set -u
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
. "$(dirname "$0")/../scripts/common.sh"
start_private_display
"$@"
exit $?
