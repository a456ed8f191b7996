"""Audits the viewer's two web pages and the learner's lab with Lighthouse
in Debian's Chromium, as a phone (Lighthouse's default: a mid-range phone,
its processor slowed four times, a slow network) and as a desktop, each
page served on 127.0.0.1 by a server this script starts. Prints the four
scores of each and every audit that counts towards a score and is not
passed in full.

Usage: page_audit.py [--cores LIST] BUILD-WEB-DIR NPM-DIR
(NPM-DIR holds node_modules with Lighthouse, as bench/npm/package-lock.json
records it. With --cores, Lighthouse and the Chromium it starts run on those
processor cores only, as taskset -c takes them: on a shared machine, two
that nothing else uses.)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import answers_help  # noqa: E402,F401
from web_browser import PageServer, running_as_root  # noqa: E402

PAGES = ("scene-viewer.html", "served/scene-viewer.html", "lab.html")
FORMS = (("phone", []), ("desktop", ["--preset=desktop"]))
CATEGORIES = ("performance", "accessibility", "best-practices", "seo")
# WebGL on the processor, as the browser tests run it: there is no GPU.
CHROMIUM_FLAGS = "--headless=new --use-angle=swiftshader --enable-unsafe-swiftshader"


def audit(lighthouse, url, options, output, cores):
    flags = CHROMIUM_FLAGS + (" --no-sandbox" if running_as_root() else "")
    environment = dict(os.environ, CHROME_PATH=shutil.which("chromium") or "/usr/bin/chromium")
    pinned = ["taskset", "-c", cores] if cores else []
    subprocess.run(pinned + ["node", lighthouse, url, "--quiet", "--output=json", "--output-path=" + output,
                    "--chrome-flags=" + flags] + options, env=environment, check=True)
    with open(output, encoding="utf-8") as report:
        return json.load(report)


def main():
    arguments = sys.argv[1:]
    cores = None
    if len(arguments) >= 2 and arguments[0] == "--cores":
        cores, arguments = arguments[1], arguments[2:]
    if len(arguments) != 2 or arguments[0] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if arguments and arguments[0] in ("-h", "--help") else 2)
    build_web, npm_dir = arguments
    lighthouse = os.path.join(npm_dir, "node_modules", "lighthouse", "cli", "index.js")
    server = PageServer(build_web)
    work = tempfile.mkdtemp(prefix="scene-viewer-audit.")
    try:
        print("| page, as | %s | audits not passed in full |" % " | ".join(CATEGORIES))
        print("|---|---|---|---|---|---|")
        for page in PAGES:
            for form, options in FORMS:
                report = audit(lighthouse, server.url + page, options, os.path.join(work, "report.json"), cores)
                scores = [round(100 * report["categories"][name]["score"]) for name in CATEGORIES]
                missed = []
                for name in CATEGORIES:
                    for reference in report["categories"][name]["auditRefs"]:
                        found = report["audits"][reference["id"]]
                        if reference.get("weight", 0) > 0 and found.get("score") is not None and found["score"] < 1:
                            missed.append("%s %s" % (found["id"], found.get("displayValue") or found["score"]))
                print("| %s, %s | %s | %s |" % (page, form, " | ".join(map(str, scores)), ", ".join(missed) or "none"))
                sys.stdout.flush()
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
