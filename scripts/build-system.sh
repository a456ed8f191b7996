#!/usr/bin/env bash
# Usage: scripts/build-system.sh COMMAND [ARGUMENT...]
# Runs COMMAND, from the project's root, in the project's build system: a
# bare Debian 12 (debootstrap's minbase, from the archive of this machine's
# apt sources) that the cross-builds install their foreign-architecture
# packages into (dpkg --add-architecture there), so that this machine's own
# packages never change for them. The system is made on first use in
# build/build-system (or SCENE_VIEWER_BUILD_SYSTEM) and kept for the next
# run; the project is mounted into it at its own path, so what COMMAND builds
# lands in this tree. One run at a time uses a system; the others wait. Needs
# root; every mount it makes is undone however it ends.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"
[ $# -gt 0 ] || die "Usage: $0 COMMAND [ARGUMENT...]"
[ "$(id -u)" -eq 0 ] || die "$0 makes a chroot and mounts, so it needs root: sudo $0 $*"

root=${SCENE_VIEWER_BUILD_SYSTEM:-$project_root/build/build-system}
systems_dir=$root
need_writable_dir "$(dirname "$root")"
exec 8>>"$root.lock"
flock 8
trap undo_mounts EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

if [ ! -e "$root/etc/scene-viewer-build-system" ]; then
  archive=$(debian_archive)
  [ -n "$archive" ] || die "Found no Debian archive in this machine's apt sources to bootstrap from."
  need_packages debootstrap
  remove_system "$root"
  step "Making the build system, a bare Debian 12, in $root"
  log="$root-debootstrap.log"
  : >"$log"
  started=$SECONDS
  quietly "$log" debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root" "$archive"
  # The project's tree belongs to whoever cloned it, not to the system's root.
  quietly "$log" in_system "$root" git config --system --add safe.directory '*'
  echo bookworm >"$root/etc/scene-viewer-build-system"
  say "   made in $((SECONDS - started)) s"
fi

mount_system "$root"
mount_into "$root$project_root" --bind "$project_root"
# shellcheck disable=SC2016 # expanded inside the system
in_system "$root" ${CI:+CI="$CI"} bash -c 'cd "$1" && shift && "$@"' bash "$project_root" "$@"
