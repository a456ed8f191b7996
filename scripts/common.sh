# Shared by the scripts in this folder: Debian packages on demand, the build,
# and a private virtual X display that is torn down whatever way the script ends.
# shellcheck shell=bash

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_packages=(g++ cmake make freeglut3-dev libglu1-mesa-dev libgl-dev)
display_packages=(xvfb xauth xdotool imagemagick libgl1-mesa-dri)
test_packages=(libgtest-dev libx11-dev "${display_packages[@]}")

say() { printf '%s\n' "$*" >&2; }
die() { say "$*"; exit 1; }

# Installs whichever of the named Debian packages are missing.
need_packages() {
  local missing=() package
  if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    die "This machine has no apt; install these packages (or your system's equivalents) and run again: $*"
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
      die "Missing packages: ${missing[*]}. Install them as root (apt-get install ${missing[*]}) and run again."
    fi
  fi
  say "Installing ${missing[*]}"
  local log
  log=$(mktemp)
  if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    die "Could not install: ${missing[*]}"
  fi
  rm -f "$log"
}

# Configures and builds DIR with the given options; a second run only
# rebuilds what changed. What the tools say is shown only when they fail.
build_in() {
  local dir=$1
  shift
  mkdir -p "$dir"
  local log="$dir/last-build.log"
  if ! { cmake -S "$project_root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" &&
    cmake --build "$dir" --parallel "$(nproc)"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "Building in $dir failed; the whole story is in $log"
  fi
}

# The viewer and its benchmark in build/, without the tests unless a test run
# configured the tree before.
build_viewer() {
  if [ -f "$project_root/build/CMakeCache.txt" ]; then
    build_in "$project_root/build"
  else
    build_in "$project_root/build" -DBUILD_TESTING=OFF
  fi
}

private_display_dir=
private_display_pid=
viewer_pid=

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

# Starts Xvfb on a display number it picks itself, reachable only with a fresh
# cookie, and points DISPLAY and XAUTHORITY at it.
start_private_display() {
  trap stop_private_display EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  private_display_dir=$(mktemp -d "${TMPDIR:-/tmp}/scene-viewer-x.XXXXXX")
  local auth="$private_display_dir/Xauthority" cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server reads every cookie in its file; clients look theirs up by
  # display number, added once Xvfb has said which one it took.
  : >"$auth"
  xauth -q -f "$auth" add :0 . "$cookie"
  Xvfb -displayfd 3 -auth "$auth" -screen 0 1600x1400x24 -nolisten tcp \
    3>"$private_display_dir/number" 2>"$private_display_dir/log" </dev/null &
  private_display_pid=$!
  local waited=0
  until [ -s "$private_display_dir/number" ]; do
    kill -0 "$private_display_pid" 2>/dev/null || die "Xvfb failed: $(cat "$private_display_dir/log")"
    [ $waited -ge 200 ] && die "Xvfb did not start within 10 seconds"
    sleep 0.05
    waited=$((waited + 1))
  done
  export DISPLAY=":$(head -n1 "$private_display_dir/number")"
  export XAUTHORITY="$auth"
  xauth -q -f "$auth" add "$DISPLAY" . "$cookie"
}

# Starts VIEWER in the background with its output going to OUT and ERR, waits
# for its window, brings it on-screen and gives it the keyboard. Sets
# viewer_pid and viewer_window.
launch_viewer() {
  local viewer=$1 out=${2:-/dev/null} err=${3:-/dev/null}
  "$viewer" >"$out" 2>"$err" </dev/null &
  viewer_pid=$!
  viewer_window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Snapshot of my Scene$' | head -n1)
  [ -n "$viewer_window" ] || die "The viewer's window did not appear"
  # With no window manager the window opens at (-1, -1), one pixel off-screen,
  # and keys go to whatever lies under the pointer.
  xdotool windowmove --sync "$viewer_window" 0 0
  xdotool mousemove --window "$viewer_window" 300 300
  xdotool windowfocus --sync "$viewer_window"
}

# Runs the viewer, types KEYS into it if given, lets it run for a moment and
# saves its window to OUT.
snapshot_viewer() {
  local viewer=$1 out=$2 keys=${3:-}
  launch_viewer "$viewer"
  [ -n "$keys" ] && xdotool type --delay 40 "$keys"
  sleep 1
  mkdir -p "$(dirname "$out")"
  import -window "$viewer_window" "$out" || die "Could not save the window to $out"
  stop_viewer
}
