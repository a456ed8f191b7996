#!/usr/bin/env bash
# Usage: scripts/release.sh
# Makes every file a user downloads, from a clean tree, into dist/: the
# Debian packages for amd64, arm64 and armhf (the ARM ones cross-built in the
# project's build system, so this needs root), the Windows zip, the
# single-file web page, the page for a web server as a zip, the learner's
# lab (one file too), and SHA256SUMS over them. Two runs on the same commit
# give the same bytes, from any clone, at any time. It refuses a tree with
# changes that are not committed, and says so when the project's homepage
# and contact are still placeholders.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"
[ $# -eq 0 ] || die "Usage: $0"

need_packages git python3
cd "$project_root" || exit 1
changes=$(git status --porcelain --untracked-files=normal) || die "$project_root is not a Git clone"
if [ -n "$changes" ]; then
  say "$changes"
  die "The tree has changes that are not committed: a release is made from a commit alone."
fi
commit=$(git rev-parse --short=12 HEAD)

packages=()
for architecture in amd64 arm64 armhf; do
  package=$("$project_root/scripts/package.sh" "$architecture") || exit 1
  packages+=("$package")
done
windows_zip=$("$project_root/scripts/windows.sh") || exit 1
"$project_root/scripts/web.sh" || exit 1

step "Gathering the release of $commit in dist"
package_tree="$project_root/build/package"
version=$(cache_value "$package_tree" CMAKE_PROJECT_VERSION)
dist="$project_root/dist"
rm -rf "$dist"
mkdir -p "$dist"
cp "${packages[@]}" "$dist/"
cp "$windows_zip" "$dist/"
cp "$project_root/build-web/scene-viewer.html" "$dist/scene-viewer-$version.html"
cp "$project_root/build-web/lab.html" "$dist/scene-lab-$version.html"
export_source_date_epoch
served="$project_root/build-web/release/scene-viewer-$version-web"
rm -rf "$(dirname "$served")"
mkdir -p "$served"
cp "$project_root"/build-web/served/scene-viewer.{html,js,wasm} "$served/"
sed "s/@PROJECT_VERSION@/$version/" "$project_root/packaging/README-web.txt.in" >"$served/README.txt"
python3 "$project_root/scripts/reproducible_zip.py" "$served" "$dist/scene-viewer-$version-web.zip" ||
  die "Could not zip the served page"
(cd "$dist" && LC_ALL=C sha256sum -- * >SHA256SUMS)
sed 's/^/   /' "$dist/SHA256SUMS" >&2

homepage=$(cache_value "$package_tree" SCENE_VIEWER_HOMEPAGE)
contact=$(cache_value "$package_tree" SCENE_VIEWER_CONTACT)
if printf '%s\n' "$homepage" "$contact" | grep -Eq '(^|[@./])example\.(org|com|net)([/>]|$)'; then
  say "Note: the project's addresses are still placeholders, names reserved for examples:"
  say "   homepage $homepage"
  say "   contact  $contact"
  say "Set SCENE_VIEWER_HOMEPAGE, SCENE_VIEWER_CONTACT and SCENE_VIEWER_APPSTREAM_ID in"
  say "CMakeLists.txt before publishing a release."
fi
