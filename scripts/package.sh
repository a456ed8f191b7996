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
make_package DEB "$project_root/build/release"
