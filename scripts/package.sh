#!/usr/bin/env bash
# Usage: scripts/package.sh [amd64 | arm64 | armhf]   (default: amd64)
# Builds the viewer as Debian builds its packages (the compiler and linker
# flags of dpkg-buildflags, every hardening feature on) and makes its Debian
# package for that architecture, scene-viewer_VERSION_ARCH.deb; prints the
# package's path. This machine's own architecture is built in build/package.
# arm64 and armhf are cross-built in build/package-ARCH with Debian's cross
# compilers and the toolchain files in cmake/, inside the project's build
# system (scripts/build-system.sh, which needs root), where that
# architecture's libraries are installed, so that this machine's packages
# stay as they are. Two runs on the same commit give the same bytes. Install
# it on a system of its architecture with: sudo apt-get install ./PATH
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"
[ $# -le 1 ] || die "Usage: $0 [amd64 | arm64 | armhf]"
architecture=${1:-amd64}
native=$(dpkg --print-architecture 2>/dev/null) || native=amd64
case "$architecture" in
"$native")
  preset=package
  packages=("${build_packages[@]}")
  ;;
arm64 | armhf)
  if [ ! -e /etc/scene-viewer-build-system ]; then
    exec "$project_root/scripts/build-system.sh" scripts/package.sh "$architecture"
  fi
  preset=package-$architecture
  packages=(cmake make "crossbuild-essential-$architecture")
  for package in freeglut3-dev libglu1-mesa-dev libgl-dev; do
    packages+=("$package:$architecture")
  done
  dpkg --print-foreign-architectures | grep -qx "$architecture" || dpkg --add-architecture "$architecture" ||
    die "Could not add the architecture $architecture"
  ;;
*) die "Not an architecture this script builds: $architecture (amd64, arm64 or armhf)" ;;
esac

# dpkg-buildflags and dpkg-shlibdeps (dpkg-dev) give the flags and the
# package's dependencies, each for the architecture DEB_HOST_ARCH names;
# CPack finds the binaries to look at with file.
need_packages "${packages[@]}" dpkg-dev file git
cd "$project_root" || exit 1
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_HOST_ARCH="$architecture"
export_source_date_epoch
build_preset "$preset" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE="$architecture"
step "Making the Debian package for $architecture"
make_package DEB "$project_root/build/$preset"
