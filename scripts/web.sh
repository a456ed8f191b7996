#!/usr/bin/env bash
# Usage: scripts/web.sh [--test | --test-build] [--check] [--docs] [--bench [--write-docs]] [--audit]
#                       [--pictures]
# Builds the viewer as a web page with Debian's Emscripten, in build-web:
# scene-viewer.html, one file that opens from file:// in any browser;
# served/, the same page as .html, .js and .wasm for a web server; and
# test/, the page with a test hook; and lab.html, the learner's lab.
#   --test   also runs the browser tests of the pages and of the lab in
#            Debian's Chromium, Firefox ESR and WebKitGTK, the last two in a
#            private virtual display
#   --test-build  runs only those that check what the toolchain built: the
#            test page's reference frames, one tick and its picture a
#            frame, and the page running by itself, in the three
#   --check  fails unless docs/scene-viewer.html and docs/lab.html are the
#            pages just built, the viewer's page is the same built without
#            the lab, bench/scene-floor.html is the floor page just made,
#            and the docs state the pages' sizes as they are; where a page
#            differs, says which of the packages it was made with are here
#            at other versions
#   --docs   copies the pages just built to docs/scene-viewer.html and
#            docs/lab.html, and the floor page to bench/scene-floor.html,
#            and notes the versions of the Debian packages they rest on
#            (Emscripten and its toolchain) in
#            tests/reference/pages-made-with.txt
#   --bench  measures the live page in each of the three beside the scene's
#            floor and a bare WebGL page, and in Chromium slowed four times:
#            pictures a second, ticks a picture, processor time; the tables
#            go to build-web/web-bench.md
#   --write-docs  with --bench, also writes them, with the machine and the
#            load average at the start, into docs/performance.md's block
#            web-page-cost
#   --audit  prints Lighthouse's four scores of both pages and of the lab,
#            as a phone and as a desktop, in Chromium
#   --pictures  makes docs/lab-*.png, the lab as Chromium shows it on a
#            phone held both ways, at 400 % zoom, and with its WebGL
#            context lost and back (scripts/lab_pictures.py)
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

test=false check=false docs=false bench=false write_docs=false audit=false pictures=false
cases=()
for argument in "$@"; do
  case "$argument" in
  --test) test=true ;;
  --test-build) test=true cases=(TestPageFrames TestPacing TestSingleFilePage.test_orbits_by_itself) ;;
  --check) check=true ;;
  --docs) docs=true ;;
  --bench) bench=true ;;
  --write-docs) write_docs=true ;;
  --audit) audit=true ;;
  --pictures) pictures=true ;;
  *) die "Usage: $0 [--test | --test-build] [--check] [--docs] [--bench [--write-docs]] [--audit] [--pictures]" ;;
  esac
done

packages=(cmake make emscripten)
# Debian's Selenium is for Debian's own Python, whatever else is on PATH.
browser_packages=(chromium chromium-driver firefox-esr webkit2gtk-driver python3-selenium python3-websocket
  "${display_packages[@]}")
if $test || $bench || $audit || $pictures; then
  packages+=("${browser_packages[@]}")
fi
# Debian's Node.js comes without npm; others' with it.
if { $test || $audit; } && ! command -v npm >/dev/null; then
  packages+=(npm)
fi
need_packages "${packages[@]}"
build_preset web
page="$project_root/build-web/scene-viewer.html"
say "   build-web/scene-viewer.html: $(stat -c %s "$page") bytes, $(gzip -9c "$page" | wc -c) gzipped"

floor="$project_root/build-web/scene-floor.html"
made_with="$project_root/tests/reference/pages-made-with.txt"
if $docs; then
  cp "$page" "$project_root/docs/scene-viewer.html"
  cp "$project_root/build-web/lab.html" "$project_root/docs/lab.html"
  cp "$floor" "$project_root/bench/scene-floor.html"
  note_tool_versions "$made_with" emscripten binaryen clang-14 lld-14 llvm-14
  say "   copied to docs/scene-viewer.html and docs/lab.html, and the floor page to bench/scene-floor.html"
fi
status=0
if $check; then
  if cmp -s "$page" "$project_root/docs/scene-viewer.html"; then
    say "   docs/scene-viewer.html is the page the sources build"
  else
    say "docs/scene-viewer.html is not the page the sources build: remake it with $0 --docs"
    status=1
  fi
  if cmp -s "$floor" "$project_root/bench/scene-floor.html"; then
    say "   bench/scene-floor.html is the floor page the sources make"
  else
    say "bench/scene-floor.html is not the floor page the sources make: remake it with $0 --docs"
    status=1
  fi
  if cmp -s "$project_root/build-web/lab.html" "$project_root/docs/lab.html"; then
    say "   docs/lab.html is the lab the sources build"
  else
    say "docs/lab.html is not the lab the sources build: remake it with $0 --docs"
    status=1
  fi
  # The lab adds nothing to the viewer's page: built without it, the page
  # is the same, byte for byte.
  step "Building the viewer's page without the lab"
  without_lab="$project_root/build-web-without-lab"
  quietly "$project_root/build-web/without-lab.log" cmake --preset web -B "$without_lab" -DSCENE_VIEWER_LAB=OFF
  quietly "$project_root/build-web/without-lab.log" cmake --build "$without_lab" --target scene-viewer
  if cmp -s "$page" "$without_lab/scene-viewer.html"; then
    say "   the viewer's page is the same built without the lab"
  else
    say "the viewer's page differs when built without the lab"
    status=1
  fi
  # The pages' sizes, in kB of 1,000 bytes, as the docs state them.
  sizes="$project_root/build-web/sizes"
  kilobytes() { echo $((($1 + 500) / 1000)); }
  {
    echo "pageKB $(kilobytes "$(stat -c %s "$page")")"
    echo "pageGzippedKB $(kilobytes "$(gzip -9c "$page" | wc -c)")"
    echo "servedScriptKB $(kilobytes "$(stat -c %s "$project_root/build-web/served/scene-viewer.js")")"
    echo "servedWasmKB $(kilobytes "$(stat -c %s "$project_root/build-web/served/scene-viewer.wasm")")"
  } >"$sizes"
  python3 "$project_root/scripts/check_figures.py" "$sizes" "$project_root/web/doc-figures.txt" "$project_root" ||
    status=1
  [ $status -eq 0 ] || say_tool_versions "$made_with"
fi
engines=(chromium firefox webkit)
# Installs the npm packages of a lock file into a folder of build-web, at
# the versions and checksums it records; no package's install script runs.
npm_packages() {
  local lock_dir=$1 npm_dir=$2 what=$3
  mkdir -p "$npm_dir"
  if ! cmp -s "$lock_dir/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
    step "Installing $what in ${npm_dir#"$project_root"/}"
    cp "$lock_dir/package.json" "$lock_dir/package-lock.json" "$npm_dir/"
    (cd "$npm_dir" && quietly "$npm_dir/install.log" npm ci --ignore-scripts --no-audit --no-fund) || exit 1
  fi
}
if $test; then
  # axe-core, the accessibility checker the tests load into the page.
  npm_packages "$project_root/tests/npm" "$project_root/build-web/npm" "the browser tests' npm packages"
fi
if $audit; then
  npm_packages "$project_root/bench/npm" "$project_root/build-web/audit-npm" "Lighthouse"
fi
if $test || $bench; then
  # Firefox and WebKit have WebGL only in an X display.
  step "Starting a private virtual display"
  start_private_display
fi
if $test; then
  for engine in "${engines[@]}"; do
    step "Testing the web pages in $engine"
    /usr/bin/python3 "$project_root/tests/web_test.py" "$project_root/build-web" "$engine" "${cases[@]}" || status=1
    if [ ${#cases[@]} -eq 0 ]; then
      step "Testing the learner's lab in $engine"
      /usr/bin/python3 "$project_root/tests/lab_test.py" "$project_root/build-web" "$engine" || status=1
    fi
  done
fi
if $bench; then
  step "Measuring the live page in ${engines[*]}, and in Chromium slowed four times"
  load_at_start=$(cut -d' ' -f1 /proc/loadavg)
  tables="$project_root/build-web/web-bench.md"
  if /usr/bin/python3 "$project_root/bench/web_bench.py" "$project_root/build-web" --slow-processor \
    --output "$tables" "${engines[@]}"; then
    # The block's own first line says when, where and by what command.
    if $write_docs; then
      tail -n +2 "$tables" |
        python3 "$project_root/scripts/doc_blocks.py" write "$project_root/docs/performance.md" web-page-cost \
          --command "scripts/web.sh --bench --write-docs" --load-average "$load_at_start" ||
        die "Could not write docs/performance.md"
    fi
  else
    status=1
  fi
fi
if $audit; then
  step "Auditing both pages and the lab with Lighthouse in Chromium"
  /usr/bin/python3 "$project_root/bench/page_audit.py" "$project_root/build-web" "$project_root/build-web/audit-npm" ||
    status=1
fi
if $pictures; then
  step "Making the lab's pictures in docs in Chromium"
  /usr/bin/python3 "$project_root/scripts/lab_pictures.py" "$project_root/build-web" "$project_root/docs" || status=1
fi
exit $status
