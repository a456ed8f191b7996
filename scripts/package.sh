#!/usr/bin/env bash
# Builds the viewer optimised and makes its Debian package in build/release;
# prints the package's path. Install it with: sudo apt-get install ./PATH
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

# dpkg-shlibdeps (dpkg-dev) derives the package's dependencies; CPack finds
# the binaries to look at with file.
need_packages "${build_packages[@]}" dpkg-dev file
build_preset release
step "Making the Debian package"
dir="$project_root/build/release"
(cd "$dir" && cpack -G DEB) >"$dir/last-package.log" 2>&1 ||
  die "cpack failed: $(tail -n 20 "$dir/last-package.log")"
package=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$dir/last-package.log")
[ -n "$package" ] || die "cpack made no package; see $dir/last-package.log"
echo "$package"
