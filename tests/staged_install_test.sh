#!/usr/bin/env bash
# Usage: staged_install_test.sh SOURCE-DIR
# Builds the program in a tree of its own, installs it for real into a
# prefix and again staged under DESTDIR, then uninstalls the staged copy
# with the same DESTDIR: the stage must be left empty and the real install
# untouched. Then the real one is uninstalled.
set -eu
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
help_if_asked "$@"
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/scene-viewer-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/usr" stage="$work/stage" build="$work/build"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Every file under the real prefix, with its checksum.
installed_files() { (cd "$prefix" && find . -type f -exec sha256sum {} + | sort); }

cmake -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
cmake --build "$build" --parallel "$(nproc)" >>"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }

cmake --install "$build" >/dev/null
installed_files >"$work/installed"
[ -x "$prefix/bin/scene-viewer" ] || fail "the real install has no bin/scene-viewer"

DESTDIR="$stage" cmake --install "$build" >/dev/null
[ -x "$stage$prefix/bin/scene-viewer" ] || fail "the staged install has no bin/scene-viewer"
DESTDIR="$stage" cmake --build "$build" --target uninstall >/dev/null
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "the staged uninstall left: $left"
installed_files | cmp -s - "$work/installed" ||
  fail "the staged uninstall changed the real install"

cmake --install "$build" >/dev/null
cmake --build "$build" --target uninstall >/dev/null
left=$(find "$prefix" -type f)
[ -z "$left" ] || fail "the uninstall left: $left"
echo "staged and real installs each removed exactly what they put in place"
