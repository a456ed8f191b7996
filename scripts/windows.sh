#!/usr/bin/env bash
# Usage: scripts/windows.sh [--test [CTEST-ARGUMENT...]]
# Cross-builds the viewer for 64-bit Windows with MinGW-w64, against a static
# freeglut built from Debian's own freeglut source package, and leaves
# build-windows/scene-viewer.exe and a zip of it, both the same bytes from
# any clone of the same commit, and prints the zip's path. With --test it
# also checks the resources of the executable and runs the Windows build
# under Wine in a private virtual display: the unit tests, cross-built, side
# by side, then the end-to-end cases that apply to it, one at a time;
# further arguments go to both ctest runs (-R keys, say).
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

run_tests=false
ctest_arguments=()
case "${1:-}" in
--test)
  run_tests=true
  ctest_arguments=("${@:2}")
  ;;
"") ;;
*) die "Usage: $0 [--test [CTEST-ARGUMENT...]]" ;;
esac

# Python makes the program's icon and zips it.
packages=(cmake make g++-mingw-w64-x86-64-posix dpkg-dev python3)
if $run_tests; then
  # GoogleTest is cross-built from the sources that libgtest-dev ships; the
  # close helper, the frame renderer and the end-to-end cases run on this
  # machine.
  packages+=(wine wine64 python3-pefile libgtest-dev libx11-dev "${build_packages[@]}" "${tools_packages[@]}"
    "${display_packages[@]}")
fi
need_packages "${packages[@]}"

build="$project_root/build-windows"
need_writable_dir "$build"
toolchain="$project_root/cmake/mingw-w64-x86_64.cmake"
# Each run's logs start afresh.
rm -f "$build"/*.log "$build/host/build.log"

# A private apt set-up that lists the sources of the archives this machine
# already uses, so that nothing of the machine's own apt set-up changes.
source_apt_options() {
  local dir="$build/apt"
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
  # apt checks them with the archive keys it trusts.
  apt_deb_sources | awk '{ print "deb-src", $1, $2, $3 }' >"$dir/sources.list"
  [ -s "$dir/sources.list" ] || die "This machine's apt sources list no archive to take freeglut's source from."
  apt_options=(-o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -o "Debug::NoLocking=1")
}

# Usage: cross_install NAME SOURCE PREFIX [CMAKE-OPTION...]
# Cross-builds the CMake project in SOURCE for Windows, in build-windows/NAME-build,
# and installs it in PREFIX.
cross_install() {
  local name=$1 source=$2 prefix=$3
  shift 3
  local tree="$build/$name-build"
  quietly "$tree.log" cmake -S "$source" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  quietly "$tree.log" cmake --build "$tree" --parallel "$(nproc)" --target install
}

freeglut_prefix="$build/freeglut"
freeglut_source_dir() { find "$build/freeglut-source" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n1; }
if [ ! -f "$freeglut_prefix/lib/libglut.a" ]; then
  step "Fetching freeglut's source package"
  source_apt_options
  quietly "$build/apt-update.log" apt-get "${apt_options[@]}" update
  rm -rf "$build/freeglut-source"
  mkdir -p "$build/freeglut-source"
  # apt checks the files against the checksums of the signed source index,
  # and dpkg-source checks them against the package's .dsc as it unpacks.
  (cd "$build/freeglut-source" && quietly "$build/apt-source.log" apt-get "${apt_options[@]}" source freeglut) ||
    exit 1
  source_dir=$(freeglut_source_dir)
  [ -n "$source_dir" ] || die "freeglut's source did not unpack; see $build/apt-source.log"

  step "Building freeglut for Windows from ${source_dir#"$build"/}"
  cross_install freeglut "$source_dir" "$freeglut_prefix" -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
    -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_REPLACE_GLUT=ON -DFREEGLUT_BUILD_DEMOS=OFF
fi

# The licences of what the executable has built in, taken from where it was
# built from: freeglut's from its source package, and the MinGW-w64 runtime's
# (its C runtime start-up, winpthreads, libgcc and libstdc++) from the
# copyright records of Debian's packages that carry it.
notices="$build/notices"
rm -rf "$notices"
mkdir -p "$notices"
freeglut_source=$(freeglut_source_dir)
[ -f "$freeglut_source/COPYING" ] || die "freeglut's source has no COPYING; remove $build and run again"
cp "$freeglut_source/COPYING" "$notices/freeglut.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$notices/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$notices/gcc-runtime.txt"

find_root=("$freeglut_prefix")
testing=OFF
if $run_tests; then
  gtest_prefix="$build/googletest"
  if [ ! -f "$gtest_prefix/lib/libgtest.a" ]; then
    step "Building GoogleTest for Windows from /usr/src/googletest"
    cross_install googletest /usr/src/googletest "$gtest_prefix" -DBUILD_GMOCK=OFF
  fi
  find_root+=("$gtest_prefix")
  testing=ON

  step "Building the close helper for this machine"
  mkdir -p "$build/host"
  quietly "$build/host/build.log" g++ -O2 -o "$build/host/close-window" \
    "$project_root/tests/close_window.cpp" -lX11
  # The end-to-end cases compare the Windows build's frames with this
  # machine's own renderer's.
  build_preset tools
fi

step "Building the viewer for Windows in build-windows"
find_root_list=$(IFS=';' && echo "${find_root[*]}")
quietly "$build/viewer-build.log" cmake -S "$project_root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$find_root_list" -DSCENE_VIEWER_STATIC_FREEGLUT=ON \
  -DSCENE_VIEWER_WARNINGS_AS_ERRORS=ON -DBUILD_TESTING=$testing \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$project_root/tests/wine.sh" \
  -DSCENE_VIEWER_CLOSE_WINDOW="$build/host/close-window" \
  -DSCENE_VIEWER_FRAME_RENDERER="$project_root/build/tools/tools/scene-frames" \
  -DSCENE_VIEWER_THIRD_PARTY_NOTICES="$notices" -DPython3_EXECUTABLE=/usr/bin/python3
quietly "$build/viewer-build.log" cmake --build "$build" --parallel "$(nproc)"

# The zip unpacks into one folder of its own name, its entries stamped with
# the last commit's time.
export_source_date_epoch
version=$(cache_value "$build" CMAKE_PROJECT_VERSION)
name="scene-viewer-$version-windows-x86_64"
zip="$build/$name.zip"
rm -rf "$build/zip" "$zip"
quietly "$build/zip.log" cmake --install "$build" --prefix "$build/zip/$name"
quietly "$build/zip.log" python3 "$project_root/scripts/reproducible_zip.py" "$build/zip/$name" "$zip"

# Every DLL it names must be one that Windows itself ships.
dlls=$(x86_64-w64-mingw32-objdump -p "$build/scene-viewer.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
say "   build-windows/scene-viewer.exe needs: $(echo "$dlls" | tr '\n' ' ')"
for dll in $dlls; do
  case "${dll,,}" in
  advapi32.dll | gdi32.dll | glu32.dll | kernel32.dll | msvcrt.dll | opengl32.dll | user32.dll | winmm.dll) ;;
  *) die "scene-viewer.exe needs $dll, which Windows does not ship" ;;
  esac
done
echo "$zip"

if $run_tests; then
  step "Testing the Windows build under Wine"
  export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all
  start_private_display
  # A new prefix is made, and its desktop readied, before any test's clock
  # starts; one Wine server then serves the whole run.
  [ -d "$WINEPREFIX" ] || quietly "$build/wineboot.log" wineboot --init
  wineserver -p
  # Booting now starts the prefix's services, an existing one's too. Left to
  # the first test program, they would keep that program's output open, and
  # ctest's listing of the unit tests would wait for them until it timed out
  # and found none.
  quietly "$build/wineboot.log" wineboot
  status=0
  # The unit tests and the resources' check run side by side; the window
  # tests after them, one at a time.
  (cd "$build" && ctest --output-on-failure --no-tests=error --parallel "$(nproc)" -LE display "${ctest_arguments[@]}") ||
    status=1
  (cd "$build" && ctest --output-on-failure --no-tests=error -L display "${ctest_arguments[@]}") || status=1
  wineserver -k 2>/dev/null
  exit $status
fi
