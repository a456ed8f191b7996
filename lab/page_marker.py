"""What the lab's build steps share: each writes the lab's page again with
one marker in it taking the place of what the step reads from the sources,
as JSON."""

import json
import os
import sys


def write_page(usage, marker, read):
    """Reads LAB-PAGE SOURCE OUT from the command line, as USAGE says, and
    writes OUT: the page with MARKER replaced by read(SOURCE)."""
    if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help"):
        print(usage.strip())
        sys.exit(0)
    if len(sys.argv) != 4:
        sys.exit(usage)
    lab, source, out = sys.argv[1:]
    with open(lab, encoding="utf-8") as text:
        page = text.read()
    if marker not in page:
        sys.exit("%s: the lab's page has no %s" % (os.path.basename(sys.argv[0]), marker))
    with open(out, "w", encoding="utf-8") as text:
        text.write(page.replace(marker, json.dumps(read(source), indent=1)))
