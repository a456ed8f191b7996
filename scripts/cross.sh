#!/usr/bin/env bash
# Usage: scripts/cross.sh [ARCH...]   (default: arm64 armhf)
# Proves the ARM builds on this machine, under qemu's user-mode emulation
# (qemu-user-static, registered with the kernel's binfmt_misc). In the
# project's build system (scripts/build-system.sh), for each ARCH it
# cross-builds the viewer with its tests in build/ci-ARCH (warnings as
# errors) and runs there the unit tests, the check that qemu passes a
# failing program's failure on, the render tests (every reference
# frame, against the architecture's own expectations in
# tests/reference/architectures.txt) and the end-to-end cases orbit, steer,
# close and no-display in a private Xvfb; makes the package (scripts/package.sh ARCH)
# and checks it with lintian --pedantic. Meanwhile it makes a bare Debian 12
# of each ARCH with debootstrap (minbase, from this machine's apt sources),
# installs the package there with apt-get, starts the installed viewer in
# that system's own Xvfb and saves its window to
# build/cross/ARCH-window.png. The architectures run side by side; each
# one's story is in build/cross/ARCH-*.log. Needs root; every mount it makes
# is undone however it ends.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

inside=false
if [ "${1:-}" = --in-build-system ]; then
  inside=true
  shift
fi
architectures=("$@")
[ ${#architectures[@]} -gt 0 ] || architectures=(arm64 armhf)
for architecture in "${architectures[@]}"; do
  [ -n "${qemu_of_architecture[$architecture]:-}" ] || die "Not an architecture this script tests: $architecture"
done
[ "$(id -u)" -eq 0 ] || die "$0 makes chroots and mounts, so it needs root: sudo $0 $*"
work="$project_root/build/cross"
need_writable_dir "$work"

# The end-to-end cases that make the smoke test: the window and its orbit,
# the keys acting, closing it, and the message and failing status with no
# display.
smoke_cases='^viewer\.(orbit|steer|close|no-display)$'

# Usage: test_architecture ARCH
# In the build system: the test build, its tests, the package and lintian.
test_architecture() {
  local architecture=$1 started=$SECONDS package
  build_preset "ci-$architecture"
  file "$project_root/build/ci-$architecture/scene-viewer" | grep -q "$(file_machine "$architecture")" ||
    die "build/ci-$architecture/scene-viewer is not built for $architecture"
  say "   $architecture: built in $((SECONDS - started)) s"
  timed_tests "$architecture" "the unit tests" -L unit || return 1
  timed_tests "$architecture" "qemu's wrapper check" -L wrappers || return 1
  timed_tests "$architecture" "the render tests" -R '^States/' || return 1
  timed_tests "$architecture" "the end-to-end cases" -R "$smoke_cases" || return 1
  package=$("$project_root/scripts/package.sh" "$architecture") || return 1
  lintian --pedantic --fail-on error,warning "$package" || return 1
  say "   $architecture: lintian --pedantic: no error or warning in ${package#"$project_root"/}"
}

# Usage: timed_tests ARCH WHAT CTEST-ARGUMENT...
timed_tests() {
  local architecture=$1 what=$2 started=$SECONDS
  shift 2
  test_preset "ci-$architecture" "$@" || return 1
  say "   $architecture: $what passed under qemu in $((SECONDS - started)) s"
}

# What file(1) says of a program built for each architecture.
file_machine() {
  case "$1" in
  arm64) echo "ARM aarch64" ;;
  armhf) echo "ARM, EABI5" ;;
  esac
}

if $inside; then
  packages=(cmake make dpkg-dev file git python3 lintian "${display_packages[@]}")
  for architecture in "${architectures[@]}"; do
    dpkg --print-foreign-architectures | grep -qx "$architecture" || dpkg --add-architecture "$architecture" ||
      die "Could not add the architecture $architecture"
    packages+=("crossbuild-essential-$architecture")
    for package in freeglut3-dev libglu1-mesa-dev libgl-dev libgtest-dev libx11-dev libpng-dev libgl1-mesa-dri; do
      packages+=("$package:$architecture")
    done
  done
  need_packages "${packages[@]}"
  status=0
  pids=()
  for architecture in "${architectures[@]}"; do
    test_architecture "$architecture" >"$work/$architecture-tests.log" 2>&1 &
    pids+=($!)
  done
  for index in "${!pids[@]}"; do
    wait "${pids[index]}" || status=1
    step "${architectures[index]} in the build system"
    cat "$work/${architectures[index]}-tests.log" >&2
  done
  exit $status
fi

need_packages debootstrap imagemagick
enable_emulation "${architectures[@]}"
archive=$(debian_archive)
[ -n "$archive" ] || die "Found no Debian archive in this machine's apt sources to bootstrap from."

# Usage: bare_system ARCH
# Makes the bare Debian 12 of ARCH with what the viewer is started and seen
# with, waits for the package, installs it and runs the installed viewer.
bare_system() {
  local architecture=$1 started=$SECONDS
  local root="$work/$architecture-system" log="$work/$architecture-system.log"
  systems_dir=$root
  trap undo_mounts EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  : >"$log"
  remove_system "$root"
  step "Making a bare Debian 12 for $architecture in ${root#"$project_root"/}"
  quietly "$log" debootstrap --arch="$architecture" --variant=minbase bookworm "$root" "$archive"
  mount_system "$root"
  mount_into "$root/mnt/project" --bind "$project_root"
  mount -o remount,bind,ro "$root/mnt/project"
  quietly "$log" in_system "$root" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends xvfb xauth xdotool x11-apps
  say "   $architecture: the system was made in $((SECONDS - started)) s"
  while [ ! -e "$work/$architecture-package" ]; do
    [ -e "$work/build-system-done" ] || { sleep 1 && continue; }
    [ -e "$work/$architecture-package" ] || die "$architecture: the build system made no package"
  done
  cp "$(cat "$work/$architecture-package")" "$root/tmp/"
  step "Installing the $architecture package in its bare system and starting it there"
  # shellcheck disable=SC2016 # expanded inside the new system
  in_system "$root" bash -c '
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q /tmp/scene-viewer_*.deb >/tmp/package-install.log 2>&1 ||
      { cat /tmp/package-install.log; exit 1; }
    . /mnt/project/scripts/common.sh
    start_private_display
    launch_viewer /tmp/viewer.out /tmp/viewer.err scene-viewer
    echo "   '"$architecture"': the installed $(command -v scene-viewer) opened its window"
    sleep 2
    kill -0 "$viewer_pid" || die "the viewer ended: $(cat /tmp/viewer.err)"
    xwd -silent -id "$viewer_window" -out /tmp/window.xwd || die "could not save the window"
    stop_private_display' >>"$log" 2>&1 || { cat "$log" >&2 && return 1; }
  convert "xwd:$root/tmp/window.xwd" "$work/$architecture-window.png" || die "could not convert the window"
  # The scene's own colours, not a blank or a single-coloured window.
  local colours
  colours=$(convert "$work/$architecture-window.png" -format %k info:)
  [ "$colours" -ge 4 ] || die "$architecture: the window shows $colours colours, not the scene"
  tail -n 1 "$log" >&2
  say "   $architecture: the installed viewer drew $colours colours; its window is in ${work#"$project_root"/}/$architecture-window.png ($((SECONDS - started)) s)"
}

rm -f "$work"/*-package "$work/build-system-done" "$work"/*-window.png
pids=()
for architecture in "${architectures[@]}"; do
  bare_system "$architecture" &
  pids+=($!)
done

step "Cross-building and testing ${architectures[*]} in the build system"
status=0
"$project_root/scripts/build-system.sh" scripts/cross.sh --in-build-system "${architectures[@]}" || status=1
for architecture in "${architectures[@]}"; do
  package=$(ls "$project_root/build/package-$architecture"/scene-viewer_*_"$architecture".deb 2>/dev/null)
  [ $status -eq 0 ] && [ -n "$package" ] && echo "$package" >"$work/$architecture-package"
done
touch "$work/build-system-done"
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit $status
