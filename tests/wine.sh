#!/usr/bin/env bash
# Runs a Windows program under Wine, without Wine's own messages, in the
# Wine prefix that WINEPREFIX names (scripts/windows.sh makes one).
# Wine hands a Linux program to Linux and reports success whatever it
# returns, so a test run this way could never fail: such a program is
# refused. Programs of Wine's own (cmd, say) are named, not given as files.
# Usage: wine.sh PROGRAM [ARGUMENT...]
set -u
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
help_if_asked "$@"
if [ -f "${1:-}" ] && [ "$(head -c 2 "$1")" != MZ ]; then
  echo "wine.sh: $1 is not a Windows program; run it directly, not under Wine" >&2
  exit 125
fi
export WINEDEBUG=-all
exec wine "$@"
