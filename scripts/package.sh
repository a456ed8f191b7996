#!/usr/bin/env bash
# Usage: scripts/package.sh
# Builds the viewer as Debian builds its packages (the compiler and linker
# flags of dpkg-buildflags, every hardening feature on) in build/package and
# makes its Debian package there; prints the package's path. Two runs on the
# same commit give the same bytes. Install it with: sudo apt-get install ./PATH
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

# dpkg-buildflags and dpkg-shlibdeps (dpkg-dev) give the flags and the
# package's dependencies; CPack finds the binaries to look at with file.
need_packages "${build_packages[@]}" dpkg-dev file git
cd "$project_root" || exit 1
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export_source_date_epoch
build_preset package \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
step "Making the Debian package"
make_package DEB "$project_root/build/package"
