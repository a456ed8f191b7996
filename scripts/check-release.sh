#!/usr/bin/env bash
# Usage: scripts/check-release.sh
# Proves that a release is reproducible and is what it says: clones the last
# commit twice, into folders of different names and depths, runs
# scripts/release.sh in each, one after the other, and fails unless the two
# dist/ folders hold the same bytes; then opens each file of the release as
# its user would (tests/release_test.py). The clones are left in
# build/release-check, with the build system their ARM packages are
# cross-built in, one for both.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"
[ $# -eq 0 ] || die "Usage: $0"

need_packages git
check="$project_root/build/release-check"
rm -rf "$check"
mkdir -p "$check"
clones=("$check/first" "$check/a/second-clone-elsewhere")
export SCENE_VIEWER_BUILD_SYSTEM="$check/build-system"
for clone in "${clones[@]}"; do
  step "Releasing in ${clone#"$project_root"/}"
  git clone --quiet --no-hardlinks "$project_root" "$clone" || die "Could not clone $project_root"
  "$clone/scripts/release.sh" || die "The release failed in $clone"
done
if diff -r "${clones[0]}/dist" "${clones[1]}/dist" >&2; then
  say "   the two releases are the same bytes:"
  sed 's/^/   /' "${clones[0]}/dist/SHA256SUMS" >&2
else
  die "The two releases differ"
fi
# The release's pages are opened in Chromium, its executable's resources
# read with pefile: installed only for a release worth opening.
need_packages dpkg-dev chromium chromium-driver python3-selenium python3-websocket python3-pefile imagemagick
step "Opening what the release holds"
first=${clones[0]}
version=$(cache_value "$first/build/package" CMAKE_PROJECT_VERSION)
/usr/bin/python3 "$first/tests/release_test.py" "$first/dist" "$version" "$first/build/package" ||
  die "The release is not what it says"
