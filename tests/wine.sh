#!/usr/bin/env bash
# Runs a Windows program under Wine, without Wine's own messages, in the
# Wine prefix that WINEPREFIX names (scripts/windows.sh makes one).
set -u
export WINEDEBUG=-all
exec wine "$@"
