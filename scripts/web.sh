#!/usr/bin/env bash
# Usage: scripts/web.sh [--test] [--check] [--docs] [--bench]
# Builds the viewer as a web page with Debian's Emscripten, in build-web:
# scene-viewer.html, one file that opens from file:// in any browser;
# served/, the same page as .html, .js and .wasm for a web server; and
# test/, the page with a test hook.
#   --test   also runs the browser tests in Debian's headless Chromium
#   --check  fails unless docs/scene-viewer.html is the page just built
#   --docs   copies the page just built to docs/scene-viewer.html
#   --bench  measures the live page's frames and ticks a second and its heap
set -u
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
help_if_asked "$@"

test=false check=false docs=false bench=false
for argument in "$@"; do
  case "$argument" in
  --test) test=true ;;
  --check) check=true ;;
  --docs) docs=true ;;
  --bench) bench=true ;;
  *) die "Usage: $0 [--test] [--check] [--docs] [--bench]" ;;
  esac
done

packages=(cmake make emscripten)
# Debian's Selenium is for Debian's own Python, whatever else is on PATH.
browser_packages=(chromium chromium-driver python3-selenium python3-websocket imagemagick)
if $test || $bench; then
  packages+=("${browser_packages[@]}")
fi
need_packages "${packages[@]}"
build_preset web
page="$project_root/build-web/scene-viewer.html"
say "   build-web/scene-viewer.html: $(stat -c %s "$page") bytes, $(gzip -9c "$page" | wc -c) gzipped"

if $docs; then
  cp "$page" "$project_root/docs/scene-viewer.html"
  say "   copied to docs/scene-viewer.html"
fi
status=0
if $check; then
  if cmp -s "$page" "$project_root/docs/scene-viewer.html"; then
    say "   docs/scene-viewer.html is the page the sources build"
  else
    say "docs/scene-viewer.html is not the page the sources build: remake it with $0 --docs"
    status=1
  fi
fi
if $test; then
  step "Testing the web pages in headless Chromium"
  /usr/bin/python3 "$project_root/tests/web_test.py" "$project_root/build-web" chromium || status=1
fi
if $bench; then
  step "Measuring the live page in headless Chromium"
  /usr/bin/python3 "$project_root/bench/web_bench.py" "$project_root/build-web" || status=1
fi
exit $status
