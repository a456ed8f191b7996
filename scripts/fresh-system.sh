#!/usr/bin/env bash
# Usage: scripts/fresh-system.sh [RELEASE...]   (default: bookworm trixie)
# Proves the README's commands on bare Debian systems: for each release it
# makes a minimal system with debootstrap (minbase, git and the certificate
# authorities this machine trusts, nothing else), clones the project into
# it, and runs scripts/run.sh (with no display: the snapshot) and
# scripts/test.sh there, and from Debian 13 on (whose Emscripten and
# browsers are not this machine's) the web build and the browser tests of
# what it built (scripts/web.sh --test-build), in Chromium, Firefox and
# WebKit: the page's shell and tests are the same as on this machine, which
# runs them all. In each it then makes a release twice and opens what it
# holds (scripts/check-release.sh: the Debian package, the Windows zip with
# its executable's resources read back, the pages), and on Debian 12, whose
# tools made the committed pictures and pages, checks that the sources
# still make them byte for byte (scripts/pictures.sh --check, scripts/web.sh
# --check): so a tool of today's archive that writes other bytes fails
# here, whatever this machine had installed before. In each it also makes
# the Debian package, checks it with lintian and its metainfo with
# appstreamcli, installs it with apt-get and starts the installed viewer.
# The archive comes from this machine's own apt sources. Runs for different
# releases may go side by side. Needs root; every mount it makes is undone
# however it ends.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

[ "$(id -u)" -eq 0 ] || die "$0 makes chroots and mounts, so it needs root: sudo $0 $*"
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bookworm trixie)
for release in "${releases[@]}"; do
  case "$release" in
  bullseye | bookworm | trixie | forky | sid) ;;
  *) die "Not a Debian release this script knows: $release" ;;
  esac
done

archive=$(debian_archive)
[ -n "$archive" ] || die "Found no Debian archive in this machine's apt sources to bootstrap from."
need_packages debootstrap git

work="$project_root/build/fresh"
need_writable_dir "$work"
for release in "${releases[@]}"; do
  rm -f "$work/$release"-*.log
done
# Each run ends only the processes of the system it is working in, so that
# runs for other releases can go on beside it.
trap undo_mounts EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

status=0
for release in "${releases[@]}"; do
  root="$work/$release"
  systems_dir=$root
  remove_system "$root"
  step "Making a bare Debian $release system in ${root#"$project_root"/}"
  started=$SECONDS
  quietly "$work/$release-debootstrap.log" debootstrap --variant=minbase --include=git,ca-certificates \
    "$release" "$root" "$archive"
  # The system trusts the certificate authorities this machine adds to its
  # own, as npm needs to reach the registry the way this machine does.
  local_authorities=(/usr/local/share/ca-certificates/*.crt)
  if [ -e "${local_authorities[0]}" ]; then
    cp "${local_authorities[@]}" "$root/usr/local/share/ca-certificates/"
    quietly "$work/$release-debootstrap.log" in_system "$root" update-ca-certificates
  fi
  # Debian's installer writes the loopback names that a minimal bookworm
  # lacks; the browser tests' driver reaches its browser as localhost.
  [ -e "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' \
    >"$root/etc/hosts"
  mount_system "$root"
  mount_into "$root/mnt/project" --bind "$project_root"
  mount -o remount,bind,ro "$root/mnt/project"
  say "   made in $((SECONDS - started)) s"

  web=
  committed_files=
  case "$release" in
  bullseye) ;;
  bookworm) committed_files="scripts/pictures.sh --check && scripts/web.sh --check" ;;
  *) web="scripts/web.sh --test-build" ;;
  esac
  step "Debian $release: cloning the project and running the README's commands${web:+ and the web build}"
  started=$SECONDS
  # shellcheck disable=SC2016 # expanded inside the new system
  if in_system "$root" bash -c '
      set -e
      git config --global --add safe.directory /mnt/project/.git
      git clone --quiet /mnt/project /root/scene-viewer
      cd /root/scene-viewer
      scripts/run.sh
      scripts/test.sh
      '"$web"; then
    say "   $release: run.sh, test.sh${web:+ and web.sh --test-build} passed in $((SECONDS - started)) s"
  else
    say "   $release: FAILED after $((SECONDS - started)) s"
    status=1
  fi

  if [ $status -eq 0 ]; then
    step "Debian $release: making a release twice and opening it${committed_files:+, and the committed pictures and pages}"
    started=$SECONDS
    if in_system "$root" bash -c "cd /root/scene-viewer && scripts/check-release.sh${committed_files:+ && $committed_files}"; then
      say "   $release: check-release.sh${committed_files:+, pictures.sh --check and web.sh --check} passed in $((SECONDS - started)) s"
    else
      say "   $release: FAILED after $((SECONDS - started)) s"
      status=1
    fi
  fi

  if [ $status -eq 0 ]; then
    step "Debian $release: making the Debian package, checking it, installing it and starting it"
    # shellcheck disable=SC2016 # expanded inside the new system
    if in_system "$root" bash -c '
        cd /root/scene-viewer || exit 1
        package=$(scripts/package.sh) || exit 1
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -q "$package" desktop-file-utils lintian appstream >/tmp/package-install.log 2>&1 ||
          { cat /tmp/package-install.log; exit 1; }
        lintian --pedantic --fail-on error,warning "$package" || exit 1
        echo "   lintian --pedantic: no error or warning"
        appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml || exit 1
        desktop-file-validate /usr/share/applications/scene-viewer.desktop || exit 1
        . scripts/common.sh
        start_private_display
        launch_viewer /dev/null /dev/null scene-viewer
        echo "   the installed $(command -v scene-viewer) opened its window"
        stop_private_display'; then
      say "   $release: the package installs and runs"
    else
      say "   $release: the package FAILED"
      status=1
    fi
  fi
  undo_mounts
  remove_system "$root"
done
exit $status
