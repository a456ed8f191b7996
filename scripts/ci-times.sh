#!/usr/bin/env bash
# Usage: scripts/ci-times.sh [LOG-DIR]
# Writes the step times of a finished CI run (.ci/run's logs, build/ci-logs
# unless LOG-DIR names others) into CONTRIBUTING.md's block ci-times, with
# the run's date, the cores it was given and the load at its start. It
# refuses the logs of a run that failed or did not end.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"
[ $# -le 1 ] || die "Usage: $0 [LOG-DIR]"
logs=${1:-$project_root/build/ci-logs}
if [ ! -f "$logs/run" ] || [ ! -f "$logs/times" ]; then
  die "No CI run's logs in $logs: run .ci/run first."
fi
# Usage: run_value NAME
run_value() { sed -n "s/^$1 //p" "$logs/run"; }
[ -n "$(run_value seconds)" ] || die "The CI run of $logs did not end."
[ "$(run_value status)" = 0 ] || die "The CI run of $logs failed: its times are not a run's."
need_packages python3
# A first run adds the block under the table of CI's lanes.
lanes_end=$(grep -m1 '^| bare Debian 13 |' "$project_root/CONTRIBUTING.md") ||
  die "CONTRIBUTING.md has no row of the last lane, bare Debian 13, to add the times under."
{
  echo "| step | seconds |"
  echo "|---|---:|"
  # shellcheck disable=SC2016 # the backticks are Markdown's
  sed -E 's/^ *([0-9]+) s  (.*)$/| `\2` | \1 |/' "$logs/times"
  echo "| the whole run | $(run_value seconds) |"
} | python3 "$project_root/scripts/doc_blocks.py" write "$project_root/CONTRIBUTING.md" ci-times \
  --command "scripts/ci-times.sh${1:+ $1}" --date "$(run_value date)" --cores-given "$(run_value cores)" \
  --load-average "$(run_value load)" --after "$lanes_end" ||
  die "Could not write CONTRIBUTING.md"
