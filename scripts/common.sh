# Shared by the scripts in this folder: Debian packages on demand, the build,
# and a private virtual X display that is torn down whatever way the script ends.
# Its variables are read by the scripts that source it.
# shellcheck shell=bash disable=SC2034

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_packages=(g++ cmake make freeglut3-dev libglu1-mesa-dev libgl-dev)
display_packages=(xvfb xauth xdotool imagemagick libgl1-mesa-dri)
# What a Wayland desktop runs the viewer on: Xwayland, here in a headless weston.
wayland_packages=(weston xwayland)
tools_packages=(libpng-dev)
# What the tests build and run with (the wrappers' self-check takes Git and
# Python); running the display tests takes display_packages too.
test_packages=(libgtest-dev libx11-dev git python3 "${tools_packages[@]}")

# What the scripts use of each Debian package, so that on a system without
# apt they can see whether it is there: a command, a header, or a Python
# module. A driver or a font gives nothing to look for.
declare -A package_gives=(
  [g++]="command g++" [clang]="command clang++" [cmake]="command cmake" [make]="command make"
  [git]="command git" [python3]="command python3" [file]="command file" [dpkg-dev]="command dpkg-shlibdeps"
  [freeglut3-dev]="header GL/freeglut.h" [libglu1-mesa-dev]="header GL/glu.h"
  [libgl-dev]="header GL/gl.h" [libgtest-dev]="header gtest/gtest.h"
  [libx11-dev]="header X11/Xlib.h" [libpng-dev]="header png.h"
  [xvfb]="command Xvfb" [xauth]="command xauth" [xdotool]="command xdotool"
  [weston]="command weston" [xwayland]="command Xwayland"
  [imagemagick]="command convert" [libgl1-mesa-dri]="" [fonts-dejavu-core]="" [mesa-utils]="command glxinfo"
  [clang-format]="command clang-format" [clang-tidy]="command clang-tidy"
  [shellcheck]="command shellcheck" [debootstrap]="command debootstrap"
  [emscripten]="command emcc" [chromium]="command chromium" [chromium-driver]="command chromedriver"
  [npm]="command npm" [firefox-esr]="command firefox-esr" [webkit2gtk-driver]="command WebKitWebDriver"
  [python3-selenium]="python selenium" [python3-websocket]="python websocket"
)

say() { printf '%s\n' "$*" >&2; }
# Usage: help_if_asked "$@"
# With -h or --help first, prints the comment at the head of the script, its
# usage, and exits.
help_if_asked() {
  case "${1:-}" in
  -h | --help)
    sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$0"
    exit 0
    ;;
  esac
}
die() {
  say "$*"
  exit 1
}
# Announces a step that may take a while.
step() { say "==> $*"; }

# Usage: package_present PACKAGE
# Without apt: whether what the scripts use of PACKAGE is there.
package_present() {
  local gives=${package_gives[$1]-unknown}
  case "$gives" in
  "") return 0 ;;
  "command "*) command -v "${gives#command }" >/dev/null ;;
  "header "*) printf '#include <%s>\n' "${gives#header }" | c++ -x c++ -E - >/dev/null 2>&1 ;;
  "python "*) /usr/bin/python3 -c "import ${gives#python }" 2>/dev/null ;;
  *) return 1 ;;
  esac
}

# Without apt: names, in plain words, what of the named packages is missing,
# and stops if anything is.
need_tools() {
  local missing=() package gives
  for package in "$@"; do
    package_present "$package" && continue
    gives=${package_gives[$package]-"Debian's package $package"}
    case "$gives" in
    "header "*) gives="the header <${gives#header }>" ;;
    "python "*) gives="the Python module ${gives#python } for /usr/bin/python3" ;;
    "command "*) gives="the command ${gives#command }" ;;
    esac
    missing+=("$gives (Debian: $package)")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "This system has no apt to install with, and these are missing:"
  printf '  %s\n' "${missing[@]}" >&2
  die "Install them with your system's packages; the names in brackets are Debian's."
}

# Installs whichever of the named Debian packages are missing, all in one go;
# on a system without apt, checks that what they give is there.
need_packages() {
  local missing=() package
  if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    need_tools "$@"
    return
  fi
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      sudo=(sudo -n)
    elif command -v sudo >/dev/null && [ -t 0 ]; then
      sudo=(sudo)
    else
      die "Missing packages: ${missing[*]}
Install them as root and run again:
  apt-get update && apt-get install ${missing[*]}"
    fi
  fi
  step "Installing ${missing[*]}"
  # Another apt at work (unattended upgrades, say) is waited for. apt-get
  # update waits for no other's lock, so scripts run side by side take turns.
  local log apt=(env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
  local turn
  turn="${TMPDIR:-/tmp}/scene-viewer-apt-$(id -u).lock"
  log=$(mktemp)
  if ! (
    flock 9 &&
      "${sudo[@]}" "${apt[@]}" update &&
      "${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
  ) 9>>"$turn" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    die "Could not install: ${missing[*]}"
  fi
  rm -f "$log"
}

# Usage: quietly LOG COMMAND...
# Runs COMMAND with its output appended to LOG, and shows the end of LOG and
# stops if it fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "Failed: $*; the whole story is in $log"
  fi
}

# Prints the machine's binary apt sources as apt itself reads them, one
# line for each archive, suite and component: URI SUITE COMPONENT.
apt_deb_sources() {
  # shellcheck disable=SC2016 # apt's own placeholders
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(TARGET_OF)' 'Identifier: Packages' |
    awk '$4 == "deb" { print $1, $2, $3 }' | sort -u
}

# The main archive of this machine's apt sources: the URI listed with the
# machine's own release as a suite (not its -security or -updates suites).
debian_archive() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 1
  apt_deb_sources | awk -v suite="$codename" '$2 == suite { print $1; exit }'
}

# The Debian architectures the scripts cross-build for, and qemu's name for
# each, as its binfmt entry in /usr/lib/binfmt.d is named.
declare -A qemu_of_architecture=([arm64]=aarch64 [armhf]=arm)

# Usage: enable_emulation ARCHITECTURE...
# Lets this machine run programs of the named Debian architectures, as
# qemu-user-static's entries tell the kernel: mounts binfmt_misc if it is
# not, and registers each entry it lacks (the kernel's table, not a
# package, so no other user's packages change). Needs root.
enable_emulation() {
  local architecture qemu binfmt=/proc/sys/fs/binfmt_misc
  need_packages qemu-user-static
  [ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" ||
    die "Could not mount $binfmt"
  for architecture in "$@"; do
    qemu=${qemu_of_architecture[$architecture]:-}
    [ -n "$qemu" ] || die "No emulator known for $architecture"
    [ -e "$binfmt/qemu-$qemu" ] ||
      cat "/usr/lib/binfmt.d/qemu-$qemu.conf" >"$binfmt/register" 2>/dev/null ||
      [ -e "$binfmt/qemu-$qemu" ] || die "Could not register qemu-$qemu with the kernel"
    [ "$(head -n1 "$binfmt/qemu-$qemu")" = enabled ] || echo 1 >"$binfmt/qemu-$qemu"
  done
}

# Systems made with debootstrap: the system, or the folder of the systems,
# that a script works in (systems_dir), and the mounts made in them
# (system_mounts), undone in reverse order however the script ends.
systems_dir=
system_mounts=()

mounted_under() { awk -v root="$1" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/mounts; }

undo_mounts() {
  local index process
  # Processes left inside a system (a display server, say) would hold its
  # mounts. With no system named yet, every process's root would match.
  if [ -n "$systems_dir" ]; then
    for process in /proc/[0-9]*; do
      case "$(readlink "$process/root" 2>/dev/null)" in
      "$systems_dir" | "$systems_dir"/*) kill -9 "${process#/proc/}" 2>/dev/null ;;
      esac
    done
  fi
  for ((index = ${#system_mounts[@]} - 1; index >= 0; index--)); do
    umount "${system_mounts[index]}" 2>/dev/null || umount -l "${system_mounts[index]}" 2>/dev/null
  done
  system_mounts=()
}

# Usage: mount_into TARGET MOUNT-ARGUMENT...
mount_into() {
  local target=$1
  shift
  mkdir -p "$target"
  mount "$@" "$target" || die "Could not mount $target"
  system_mounts+=("$target")
}

# Usage: mount_system ROOT
# What programs in the system at ROOT need of the kernel: /proc, /sys, /dev
# and a shared-memory folder (Chromium and Mesa keep theirs there).
mount_system() {
  mount_into "$1/proc" -t proc proc
  mount_into "$1/sys" -t sysfs sysfs
  mount_into "$1/dev" --bind /dev
  mount_into "$1/dev/pts" --bind /dev/pts
  mount_into "$1/dev/shm" -t tmpfs tmpfs
}

# Removes a system made by an earlier run, never while anything is mounted in it.
remove_system() {
  local root=$1
  [ -e "$root" ] || return 0
  [ -z "$(mounted_under "$root")" ] || die "Something is still mounted under $root; not removing it."
  rm -rf --one-file-system "$root"
}

# Usage: in_system ROOT COMMAND...
# Runs COMMAND in the system at ROOT with a plain environment and no input.
in_system() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" </dev/null
}

# Usage: make_package GENERATOR DIR
# Runs CPack with GENERATOR in the build tree DIR and prints the package's path.
make_package() {
  local generator=$1 dir=$2
  local log="$dir/last-package.log"
  : >"$log"
  (cd "$dir" && quietly "$log" cpack -G "$generator") || exit 1
  local package
  package=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$log")
  [ -n "$package" ] || die "cpack made no package; see $log"
  echo "$package"
}

# Every time stamp in what a script makes for users is the last commit's (or,
# outside a clone, the time of the sources' CMakeLists.txt).
export_source_date_epoch() {
  SOURCE_DATE_EPOCH=$(git -C "$project_root" log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(stat -c %Y "$project_root/CMakeLists.txt")
  export SOURCE_DATE_EPOCH
}

# Usage: note_tool_versions FILE PACKAGE...
# Writes to FILE the installed version of each PACKAGE, a "package version"
# line each ("-" where it is not installed): the Debian packages whose output
# the committed files that the script makes rest on.
note_tool_versions() {
  local file=$1 package version
  shift
  for package in "$@"; do
    version=$(dpkg-query -W -f '${Version}' "$package" 2>/dev/null)
    echo "$package ${version:--}"
  done >"$file"
}

# Usage: say_tool_versions FILE
# Says which of the packages FILE notes are installed here at another
# version, or not at all: where a file the script makes no longer comes out
# as committed, the first place to look.
say_tool_versions() {
  local package version installed others=false
  while read -r package version; do
    installed=$(dpkg-query -W -f '${Version}' "$package" 2>/dev/null)
    if [ "${installed:--}" != "$version" ]; then
      say "   $package: ${installed:--} here, $version where the committed files were made"
      others=true
    fi
  done <"$1"
  $others || say "   every package of ${1#"$project_root"/} is at the version the committed files were made with"
}

# Usage: cache_value BUILD-DIR NAME
# Prints the value of a variable in a configured build tree's CMake cache.
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

# Stops unless DIR can be made and written to: a tree left by another user
# must not let a build be skipped.
need_writable_dir() {
  local dir=$1
  if ! mkdir -p "$dir" 2>/dev/null || [ ! -w "$dir" ]; then
    die "Cannot write to $dir (was it made by another user, root say?); remove it or fix its owner, and run again."
  fi
}

# The build's presets and policies need CMake 3.22 or newer.
need_cmake() {
  local version
  command -v cmake >/dev/null || die "This needs CMake 3.22 or newer, and there is no cmake on PATH."
  version=$(cmake --version | sed -n 's/^cmake version \([0-9.]*\).*/\1/p')
  if [ "$(printf '%s\n' 3.22 "$version" | sort -V | head -n1)" != 3.22 ]; then
    die "This needs CMake 3.22 or newer; this machine has ${version:-none}. On Debian 11, bullseye-backports has one."
  fi
}

# Configures and builds the tree of a preset from CMakePresets.json, in
# build/PRESET (build-web for the web preset), with any further cmake
# options. A second run only rebuilds what changed. What the tools say is
# shown only when they fail.
build_preset() {
  local preset=$1
  shift
  local dir="$project_root/build/$preset"
  # The web pages are a tree of their own, beside build/.
  [ "$preset" = web ] && dir="$project_root/build-web"
  need_cmake
  need_writable_dir "$dir"
  local log="$dir/last-build.log"
  : 2>/dev/null >"$log" || die "Cannot write $log"
  step "Configuring and building $preset in ${dir#"$project_root"/}"
  # Every 20 s, how far the build has got.
  (while sleep 20; do
    progress=$(grep -o '^\[ *[0-9]*%\]' "$log" | tail -n1)
    say "   still ${progress:+building, }${progress:-configuring}: $preset"
  done) &
  local ticker=$! status=0
  (cd "$project_root" && quietly "$log" cmake --preset "$preset" "$@" &&
    quietly "$log" cmake --build --preset "$preset" --parallel "$(nproc)") || status=1
  kill "$ticker" 2>/dev/null
  wait "$ticker" 2>/dev/null
  [ $status -eq 0 ] || exit 1
}

# Runs the test preset of that name; further arguments go to ctest.
test_preset() {
  local preset=$1
  shift
  step "Testing $preset"
  (cd "$project_root" && ctest --preset "$preset" --parallel "$(nproc)" "$@")
}

private_display_dir=
private_display_pid=
display_number=
viewer_pid=
viewer_keys=()

stop_viewer() {
  if [ -n "$viewer_pid" ]; then
    kill "$viewer_pid" 2>/dev/null
    wait "$viewer_pid" 2>/dev/null
    viewer_pid=
  fi
}

stop_private_display() {
  stop_viewer
  if [ -n "$private_display_pid" ]; then
    kill "$private_display_pid" 2>/dev/null
    wait "$private_display_pid" 2>/dev/null
    private_display_pid=
  fi
  [ -n "$private_display_dir" ] && rm -rf "$private_display_dir"
  private_display_dir=
}

# Usage: begin_private_display KIND
# Sets the traps that take the private display down however the run ends,
# and makes the display's folder, private_display_dir.
begin_private_display() {
  trap stop_private_display EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  private_display_dir=$(mktemp -d "${TMPDIR:-/tmp}/scene-viewer-$1.XXXXXX")
}

# Usage: await_display_number SERVER READ-NUMBER...
# Waits up to 10 s for the server started as private_display_pid to tell the
# display number it took, which the command READ-NUMBER prints, and sets
# display_number; stops with the server's log if it ends first.
await_display_number() {
  local server=$1 waited=0
  shift
  until display_number=$("$@" 2>/dev/null) && [ -n "$display_number" ]; do
    kill -0 "$private_display_pid" 2>/dev/null || die "$server failed: $(cat "$private_display_dir/log")"
    [ $waited -ge 200 ] && die "$server did not start within 10 seconds"
    sleep 0.05
    waited=$((waited + 1))
  done
}

# Starts Xvfb on a display number it picks itself, reachable only with a fresh
# cookie, and points DISPLAY and XAUTHORITY at it.
start_private_display() {
  if ! command -v Xvfb >/dev/null || ! command -v xauth >/dev/null; then
    die "No X display: DISPLAY is not set and Xvfb is not installed (apt-get install ${display_packages[*]})."
  fi
  begin_private_display x
  local auth="$private_display_dir/Xauthority" cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server reads every cookie in its file; clients look theirs up by
  # display number, added once Xvfb has said which one it took.
  : >"$auth"
  xauth -q -f "$auth" add :0 . "$cookie"
  Xvfb -displayfd 3 -auth "$auth" -screen 0 2048x2048x24 -nolisten tcp \
    3>"$private_display_dir/number" 2>"$private_display_dir/log" </dev/null &
  private_display_pid=$!
  await_display_number Xvfb head -n1 "$private_display_dir/number"
  DISPLAY=":$display_number"
  export DISPLAY XAUTHORITY="$auth"
  # A private X display is no Wayland session, whatever this one runs in.
  unset WAYLAND_DISPLAY
  xauth -q -f "$auth" add "$DISPLAY" . "$cookie"
}

# Starts a headless weston, the Wayland compositor, with Xwayland, the X
# server a Wayland desktop runs X programs on, and points DISPLAY and, as a
# Wayland session does, WAYLAND_DISPLAY at them.
start_private_xwayland() {
  if ! command -v weston >/dev/null || ! command -v Xwayland >/dev/null; then
    die "No Xwayland: weston or Xwayland is not installed (apt-get install ${wayland_packages[*]})."
  fi
  # mktemp's folder is the owner's alone, as Wayland's runtime folder must be.
  begin_private_display wayland
  XDG_RUNTIME_DIR="$private_display_dir" weston --backend=headless-backend.so --xwayland --idle-time=0 \
    --socket=wayland-scene-viewer --width=2048 --height=2048 --log="$private_display_dir/log" </dev/null &
  private_display_pid=$!
  await_display_number "weston's Xwayland" sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' \
    "$private_display_dir/log"
  DISPLAY=":$display_number"
  export DISPLAY XDG_RUNTIME_DIR="$private_display_dir" WAYLAND_DISPLAY=wayland-scene-viewer
  unset XAUTHORITY
}

# Usage: launch_viewer OUT ERR COMMAND...
# Starts the viewer's COMMAND in the background with its output going to OUT
# and ERR, waits for its window, brings it on-screen and gives it the
# keyboard. Sets viewer_pid and viewer_window, and viewer_keys, the options
# that send xdotool's keys to it.
launch_viewer() {
  local out=$1 err=$2
  shift 2
  "$@" >"$out" 2>"$err" </dev/null &
  viewer_pid=$!
  viewer_window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Snapshot of my Scene$' | head -n1)
  [ -n "$viewer_window" ] || die "The viewer's window did not appear"
  # In a Wayland session (Xwayland) the compositor's window manager puts the
  # window on the screen and keeps the pointer and the focus (a pointer
  # moved by a client ends Xwayland), so keys are sent to the window itself.
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    viewer_keys=(--window "$viewer_window")
    return
  fi
  # With no window manager the window opens at (-1, -1), one pixel off-screen,
  # and keys go to whatever lies under the pointer.
  viewer_keys=()
  xdotool windowmove --sync "$viewer_window" 0 0
  xdotool mousemove --window "$viewer_window" 300 300
  xdotool windowfocus --sync "$viewer_window"
}

# Usage: snapshot_viewer OUT KEYS COMMAND...
# Runs the viewer's COMMAND, types KEYS into it unless they are empty, lets it
# run for a moment and saves its window to OUT.
snapshot_viewer() {
  local out=$1 keys=$2
  shift 2
  launch_viewer /dev/null /dev/null "$@"
  [ -n "$keys" ] && xdotool type "${viewer_keys[@]}" --delay 40 "$keys"
  sleep 1
  mkdir -p "$(dirname "$out")"
  import -window "$viewer_window" "$out" || die "Could not save the window to $out"
  stop_viewer
}
