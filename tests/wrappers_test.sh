#!/usr/bin/env bash
# Usage: wrappers_test.sh SOURCE-DIR [windows | qemu FAILING-SUBJECT]
# Every wrapper the tests run through must turn a failing subject into a
# failing test. This gives each one a subject that fails the way its real
# subjects fail (an exit status, a signal, a hang, a missing display, a
# failed unittest, a failed install or release), registers each pairing as a
# test of a throw-away CTest project and expects CTest to report it failed,
# with the subject's own message in its output. With "windows", the same for
# Wine: a Windows program that fails, and a Linux program handed to Wine,
# which Wine itself would report as a success. With "qemu", for a build of
# another architecture, which the kernel hands to qemu-user-static: that
# architecture's FAILING-SUBJECT, which exits with status 3 or, given an
# argument, aborts, run alone and in a private display.
set -u
# shellcheck source=../scripts/common.sh
. "$(dirname "$0")/../scripts/common.sh"
help_if_asked "$@"
source_dir=$(cd "$1" && pwd)
mode=${2:-linux}
work=$(mktemp -d "${TMPDIR:-/tmp}/scene-viewer-wrappers.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The subjects' private displays keep their folders here, so that those of a
# subject killed at its time-out go with this one.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
tests=$source_dir/tests
cases=()

# Usage: subject NAME MESSAGE TIMEOUT COMMAND...
# A test of the throw-away project that must fail and show MESSAGE.
subject() {
  local name=$1 message=$2 timeout=$3 word
  shift 3
  cases+=("$name" "$message")
  {
    printf 'add_test(NAME %s COMMAND' "$name"
    for word in "$@"; do printf ' [==[%s]==]' "$word"; done
    printf ')\nset_tests_properties(%s PROPERTIES TIMEOUT %s)\n' "$name" "$timeout"
  } >>"$work/project/CMakeLists.txt"
}

# Usage: release_subject NAME RELEASE-SCRIPT
# A clone-able project whose release step is RELEASE-SCRIPT, checked by the
# project's own release check.
release_subject() {
  local repo="$work/$1"
  mkdir -p "$repo/scripts"
  cp "$source_dir/scripts/check-release.sh" "$source_dir/scripts/common.sh" "$repo/scripts/"
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$repo/scripts/release.sh"
  chmod +x "$repo/scripts/release.sh"
  git -C "$repo" init --quiet
  git -C "$repo" add .
  git -C "$repo" -c user.name=test -c user.email=test@localhost commit --quiet -m subject
  echo "$repo/scripts/check-release.sh"
}

mkdir -p "$work/project"
echo 'cmake_minimum_required(VERSION 3.22)
project(wrapper-subjects NONE)
enable_testing()' >"$work/project/CMakeLists.txt"

if [ "$mode" = qemu ]; then
  failing=$3
  subject qemu.exit-status "subject: exit 3" 30 "$failing"
  subject qemu.aborted "subject: aborts" 30 "$failing" abort
  subject qemu.in-display "subject: exit 3" 30 env -u DISPLAY "$tests/with-display.sh" "$failing"
elif [ "$mode" = windows ]; then
  subject wine.exit-status "subject: exit 3" 60 "$tests/wine.sh" cmd /c "echo subject: exit 3& exit 3"
  subject wine.linux-program "is not a Windows program" 60 "$tests/wine.sh" /bin/false
else
  display=("$tests/with-display.sh")
  subject display.exit-status "subject: exit 3" 30 env -u DISPLAY "${display[@]}" \
    sh -c 'echo "subject: exit 3"; exit 3'
  subject display.killed "subject: killed" 30 env -u DISPLAY "${display[@]}" \
    sh -c 'echo "subject: killed"; kill -KILL $$'
  subject display.hung "subject: hangs" 3 env -u DISPLAY "${display[@]}" \
    sh -c 'echo "subject: hangs"; exec sleep 60'
  subject display.missing "open display" 30 env DISPLAY=:97 XAUTHORITY=/dev/null "${display[@]}" \
    xdotool getmouselocation

  # The browser tests' runner, with cases that fail as browser cases do.
  cat >"$work/failing_cases.py" <<'EOF'
import sys
import unittest

from case_runner import run_cases


class Fails(unittest.TestCase):
    def test_a_check_fails(self):
        self.assertEqual(1, 2, "subject: a failed check")


class CannotStart(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        raise RuntimeError("subject: the browser did not start")

    def test_never_runs(self):
        pass


if __name__ == "__main__":
    sys.exit(run_cases("subject"))
EOF
  echo 'import sys
from case_runner import run_cases
if __name__ == "__main__":
    sys.exit(run_cases("subject"))' >"$work/no_cases.py"
  python=(env "PYTHONPATH=$tests" /usr/bin/python3)
  subject runner.failed-check "subject: a failed check" 30 "${python[@]}" "$work/failing_cases.py" Fails
  subject runner.cannot-start "subject: the browser did not start" 30 "${python[@]}" \
    "$work/failing_cases.py" CannotStart
  subject runner.no-case "subject: 0 passed, 0 failed" 30 "${python[@]}" "$work/no_cases.py"

  # The staged-install test, on a project whose install fails.
  mkdir -p "$work/install-fails"
  echo 'cmake_minimum_required(VERSION 3.22)
project(install-fails NONE)
install(CODE [[message(FATAL_ERROR "subject: the install failed")]])' >"$work/install-fails/CMakeLists.txt"
  subject install.fails "subject: the install failed" 60 "$tests/staged_install_test.sh" "$work/install-fails"

  # The release check, on a release that fails and on one that differs
  # from clone to clone.
  subject release.fails "subject: no release" 60 \
    "$(release_subject release-fails 'echo "subject: no release" >&2; exit 1')"
  # shellcheck disable=SC2016 # the fake release's own script, run there
  differing_release='cd "$(dirname "$0")/.." && mkdir -p dist && echo "$PWD" >dist/where && echo "$PWD" >dist/SHA256SUMS'
  subject release.differs "differ" 60 "$(release_subject release-differs "$differing_release")"
fi

cmake -S "$work/project" -B "$work/build" >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log"
  exit 1
}
status=0
for ((index = 0; index < ${#cases[@]}; index += 2)); do
  name=${cases[index]} message=${cases[index + 1]}
  if (cd "$work/build" && ctest -R "^$name\$" --output-on-failure) >"$work/$name.log" 2>&1; then
    echo "FAIL: $name: CTest passed a failing subject" >&2
    sed 's/^/    /' "$work/$name.log" >&2
    status=1
  elif ! grep -qF -- "$message" "$work/$name.log"; then
    echo "FAIL: $name: failed without the subject's message \"$message\"" >&2
    sed 's/^/    /' "$work/$name.log" >&2
    status=1
  else
    echo "ok: $name failed, showing \"$message\""
  fi
done
# A display killed with its subject at the time-out could not remove its
# socket: one that no server answers any more is removed here.
for number in "$TMPDIR"/scene-viewer-x.*/number; do
  [ -s "$number" ] || continue
  socket=/tmp/.X11-unix/X$(head -n1 "$number")
  if [ -S "$socket" ] && ! /usr/bin/python3 -c 'import socket, sys
socket.socket(socket.AF_UNIX).connect(sys.argv[1])' "$socket" 2>/dev/null; then
    rm -f "$socket"
  fi
done
exit $status
