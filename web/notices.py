"""Writes the page's shell with what a page built on it adds (PARTS: the
learner's lab's title, words, style, panels and script, each put in at its
marker; without PARTS, the viewer's page, each marker's own words kept and
the rest left out), with the licences of what the page is built from:
the project's own, and those of the parts of Emscripten that a page carries
(its JavaScript runtime, and the C and C++ libraries compiled into the
WebAssembly), as the copyright record of Debian's emscripten package gives
them; and with the program the web layer draws with (web/kept_program.js),
which the page's own script makes with its WebGL context.

Usage: notices.py SHELL LICENSE EMSCRIPTEN-COPYRIGHT KEPT-PROGRAM OUT [PARTS]
"""

import html
import os
import re
import sys

# The parts a page carries, by the first pattern of their Files field.
SHIPPED = (
    "*",
    "system/lib/libc/musl/*",
    "system/lib/libc/musl/src/internal/libm.h",
    "system/lib/compiler-rt/*",
    "system/lib/libcxx/*",
    "system/lib/libcxxabi/*",
)


def paragraphs(text):
    return [block.strip("\n") for block in re.split(r"\n\s*\n", text) if block.strip()]


def field(paragraph, name):
    """The value of a field, its continuation lines included."""
    match = re.search(r"^%s:(.*(?:\n[ \t].*)*)" % re.escape(name), paragraph, re.M)
    return match.group(1).strip() if match else None


def license_names(expression):
    names = re.split(r"\s+(?:or|and)\s+", expression.split("\n")[0].strip())
    return [re.sub(r"\s+with\s+.*$", "", name) for name in names]


def notices(copyright_text):
    blocks = paragraphs(copyright_text)
    files = {}
    for block in blocks:
        patterns = field(block, "Files")
        if patterns:
            files.setdefault(patterns.split()[0], block)
    standalone = {
        field(block, "License").split("\n")[0].strip(): block
        for block in blocks
        if block.startswith("License:")
    }
    chosen, wanted = [], []
    for pattern in SHIPPED:
        if pattern in files:
            chosen.append(files[pattern])
            for name in license_names(field(files[pattern], "License")):
                if name not in wanted:
                    wanted.append(name)
    if not chosen or not files.get("*"):
        sys.exit("notices.py: the copyright record has no paragraph for Emscripten itself")
    for name in wanted:
        block = standalone.get(name)
        if block is None:
            continue
        chosen.append(block)
        reference = field(block, "Reference") or ""
        for path in re.findall(r"/usr/share/common-licenses/\S+", reference + block):
            if os.path.isfile(path):
                with open(path, encoding="utf-8") as text:
                    chosen.append(text.read().rstrip("\n"))
                break
    return "\n\n".join(chosen)


# A part's marker in the shell: alone on its line, where the viewer's page
# has nothing (@style@), or in a line, with the viewer's own words
# (@title:Snapshot of my Scene@). A part of PARTS begins at a line
# <!-- part: NAME --> and runs to the next.
MARKER = re.compile(r"^@([a-z-]+)@\n|@([a-z-]+)(?::([^@\n]*))?@", re.M)
PART = re.compile(r"^<!-- part: ([a-z-]+) -->\n", re.M)


def parts_of(text):
    pieces = PART.split(text)
    return {name: body.rstrip("\n") for name, body in zip(pieces[1::2], pieces[2::2])}


def with_parts(shell, parts):
    used = set()

    def fill(match):
        line_name, name, own = match.groups()
        name = line_name or name
        used.add(name)
        if name in parts:
            return parts[name] + ("\n" if line_name else "")
        return own or ""

    page = MARKER.sub(fill, shell)
    unknown = set(parts) - used
    if unknown:
        sys.exit("notices.py: the shell has no place for the parts " + ", ".join(sorted(unknown)))
    return page


def main():
    if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0)
    if len(sys.argv) not in (6, 7):
        sys.exit(__doc__)
    shell, licence, record, kept_program, out = sys.argv[1:6]
    parts = {}
    if len(sys.argv) == 7:
        with open(sys.argv[6], encoding="utf-8") as text:
            parts = parts_of(text.read())
    with open(shell, encoding="utf-8") as text:
        page = with_parts(text.read(), parts)
    with open(licence, encoding="utf-8") as text:
        own = text.read().rstrip("\n")
    with open(record, encoding="utf-8") as text:
        theirs = notices(text.read())
    page = page.replace("@OWN_LICENCE@", html.escape(own, quote=False))
    page = page.replace("@EMSCRIPTEN_NOTICES@", html.escape(theirs, quote=False))
    with open(kept_program, encoding="utf-8") as text:
        page = page.replace("@KEPT_PROGRAM@", text.read().rstrip("\n"))
    with open(out, "w", encoding="utf-8") as text:
        text.write(page)


if __name__ == "__main__":
    main()
