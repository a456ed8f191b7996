#!/usr/bin/env bash
# Usage: release_refusal_test.sh SOURCE-DIR
# scripts/release.sh makes a release from a commit alone: in a repository of
# its own, holding the project's scripts, it must refuse a tree with an
# untracked file, a staged change or an unstaged one before it builds
# anything, and go on to build from a clean tree. The build is a stand-in
# here that only says it was reached.
set -eu
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
help_if_asked "$@"
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/scene-viewer-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
refused="a release is made from a commit alone"
reached="the release went on to build"

repo="$work/repo"
mkdir -p "$repo"
cp -R "$source_dir/scripts" "$repo/"
printf '#!/bin/sh\necho "%s" >&2\nexit 1\n' "$reached" >"$repo/scripts/package.sh"
git() { command git -C "$repo" -c user.name=test -c user.email=test@example.org "$@"; }
git init --quiet
git add .
git commit --quiet -m "The scripts"

# Usage: expect_release CASE WHAT-IT-MUST-SAY WHAT-IT-MUST-NOT
expect_release() {
  local case=$1 must=$2 must_not=$3 said
  if said=$("$repo/scripts/release.sh" 2>&1); then
    fail "$case: the release succeeded, with a build that always fails"
  fi
  case "$said" in *"$must"*) ;; *) fail "$case: the release did not say \"$must\", but: $said" ;; esac
  case "$said" in *"$must_not"*) fail "$case: the release said \"$must_not\": $said" ;; esac
  echo "$case: the release said \"$must\""
}

expect_release "a clean tree" "$reached" "$refused"
touch "$repo/new-file"
expect_release "an untracked file" "$refused" "$reached"
rm "$repo/new-file"
echo "# a change" >>"$repo/scripts/run.sh"
git add scripts/run.sh
expect_release "a staged change" "$refused" "$reached"
git reset --quiet --hard
echo "# a change" >>"$repo/scripts/run.sh"
expect_release "an unstaged change" "$refused" "$reached"
