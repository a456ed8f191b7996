#!/usr/bin/env bash
# Usage: scripts/check.sh
# The house-style checks CI runs before the tests: clang-format (shows the
# diff), that every file committed executable starts with #!, shellcheck
# over every script, clang-tidy over the project's own sources, and the
# shape and provenance of the docs' generated blocks
# (scripts/doc_blocks.py check). Every check runs, whatever the ones before
# it found; it fails at the end if any found anything. Run it before each
# commit.
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

need_packages "${build_packages[@]}" "${test_packages[@]}" clang-format clang-tidy shellcheck git python3
cd "$project_root" || exit 1
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
mapfile -t docs < <(git ls-files '*.md')
status=0

step "Generated blocks in ${#docs[@]} docs"
python3 scripts/doc_blocks.py check "${docs[@]}" || status=1

step "clang-format on ${#sources[@]} files"
for file in "${sources[@]}"; do
  if ! clang-format --dry-run --Werror "$file" 2>/dev/null; then
    clang-format "$file" | diff -u "$file" - | sed "s|^+++ -|+++ $file (formatted)|"
    status=1
  fi
done

# A file committed executable is run as itself, so it names its
# interpreter: without a #! line the shell would read it as a shell script.
step "#! lines of the files committed executable"
while IFS= read -r entry; do
  file=${entry#*$'\t'}
  case "$entry" in
  100755*) [ "$(head -c 2 "$file")" = "#!" ] || {
    say "$file is committed executable but does not start with #!: add one, or git update-index --chmod=-x it"
    status=1
  } ;;
  esac
done < <(git ls-files --stage)

step "shellcheck on ${#scripts[@]} scripts"
shellcheck "${scripts[@]}" || status=1

# clang-tidy reads each file's flags from a configured tree.
build_preset default
step "clang-tidy"
# The web pages' own files build only with Emscripten, whose compiler checks
# them with warnings as errors; clang-tidy takes what the desktop tree builds.
mapfile -t units < <(git ls-files '*.cpp' | while read -r unit; do
  grep -qF "\"file\": \"$project_root/$unit\"" build/default/compile_commands.json && echo "$unit"
done)
printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy --quiet -p build/default 2>/dev/null || status=1

if [ $status -eq 0 ]; then
  say "All checks passed."
else
  say "A check failed; see above."
fi
exit $status
