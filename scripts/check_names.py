#!/usr/bin/env python3
"""Checks that every picture a page shows is a file beside it, and that every
name it shows as code is one the project's code still has: each path in
backticks names a file of the tree, and each other
name in backticks (a function, a variable, a constant, a test, a tool) stands
as a whole word in a source file, each part of a dotted test name in the
same file. Spans with spaces or brackets, and single letters and keys, are
code to type, not names, and are left alone.

Usage: check_names.py PAGE ROOT
Exits 1, naming each missing picture and each name the code no longer has.
"""

import os
import re
import subprocess
import sys

NAME = re.compile(r"^[A-Za-z_][\w-]*(\.[\w-]+)*$")
# Where names are looked for: the tracked files that are not prose or
# pictures, nor the page and its template.
SOURCE_ENDINGS = (".cpp", ".h", ".txt", ".sh", ".py", ".cmake", ".html", ".in", ".json")


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    page, root = sys.argv[1:]
    # The tree's files, those not yet added too, but not what Git ignores.
    tracked = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                             capture_output=True, text=True, check=True).stdout.split()
    sources = []
    for path in tracked:
        if path.endswith(SOURCE_ENDINGS) and not path.startswith("docs/") and not path.endswith(".md.in"):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                sources.append(text.read())
    with open(page, encoding="utf-8") as text:
        page_text = text.read()
    gone = [picture for picture in re.findall(r"!\[[^]]*\]\(([^)]+)\)", page_text)
            if not os.path.isfile(os.path.join(os.path.dirname(page), picture))]
    spans = set(re.findall(r"`([^`\n]+)`", re.sub(r"```.*?```", "", page_text, flags=re.DOTALL)))
    checked = 0
    for span in sorted(spans):
        if "/" in span and " " not in span:
            checked += 1
            if span.rstrip("/") not in tracked and not any(p.startswith(span.rstrip("/") + "/") for p in tracked):
                gone.append(span)
        elif NAME.match(span) and len(span) > 2:
            checked += 1
            patterns = [re.compile(r"(?<![\w-])%s(?![\w-])" % re.escape(part)) for part in span.split(".")]
            if not any(all(pattern.search(source) for pattern in patterns) for source in sources):
                gone.append(span)
    for name in gone:
        print("%s shows %s, which the tree no longer has" % (page, name), file=sys.stderr)
    if gone:
        sys.exit(1)
    print("the pictures and %d names on %s stand in the tree" % (checked, os.path.basename(page)))


if __name__ == "__main__":
    main()
