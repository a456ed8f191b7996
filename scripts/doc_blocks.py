"""Keeps the figures that a script measures in the documents as generated
blocks, each written whole by that script and marked so:

  <!-- begin generated: NAME (written by COMMAND; do not edit by hand; digest D) -->
  Measured on DATE on a 15-core CPU, by `COMMAND`.

  BODY
  <!-- end generated: NAME -->

The line a reader sees says when, on what machine (its processor and cores,
for display figures the renderer, and the load beside the run when the
script gives it) and by which command the figures were measured; the digest
is that of the lines between the markers, so a hand edit shows.

Usage:
  doc_blocks.py write FILE NAME --command COMMAND [--after TEXT] [--date DATE]
                [--renderer RENDERER] [--load-average LOAD] [--cores-given N] < BODY
      Replaces the block NAME in FILE with BODY and a fresh provenance line.
      Without the block in FILE it fails, unless --after names the text of
      the line to add it after.
  doc_blocks.py check FILE...
      Checks each block of each FILE: balanced, well-formed markers, the
      provenance line with its date, machine and command, the command's
      script the one that writes blocks of that name, the digest, and the
      body's shape (the table headers its script writes). Not the figures,
      which belong to the machine.
Exits 1, naming what is wrong.
"""

import datetime
import hashlib
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Kind:
    def __init__(self, writer, lines, renderer=False):
        self.writer = writer  # the script that measures and writes the block
        self.lines = lines  # patterns of lines the body must hold, in this order
        self.renderer = renderer  # display figures name the renderer


KINDS = {
    "desktop-frame-cost": Kind("scripts/bench.sh", [
        r"\| frame, \d+ of each, alternating \| median ms, each run \| 10th – 90th percentile ms, each run "
        r"\| frames/s, each run \|",
        r"\|---\|---\|---\|---\|",
        r"\| tick and frame of the viewer \|.*\|",
        r"\| clear and swap only \|.*\|",
        r"\| measure \| \d+ runs \|",
        r"\|---\|---\|",
        r"\| one turn \(720 frames\) at the median frame rate \| .* s \|",
    ], renderer=True),
    "web-page-cost": Kind("scripts/web.sh", [
        r"Engines: .*\.",
        r"\| engine, ratio \| page \| buffer \| pictures/s \| ticks a picture, mean and most \| processor, cores "
        r"\| processor to the scene floor's \| processor a picture to the viewer's \| main thread ms a frame \|",
        r"\|---\|---\|---\|---\|---\|---\|---\|---\|---\|",
        r"\| Chromium 1 \| viewer \| .*\|",
        r"\| Chromium 1 \| lab \| .*\|",
        r"\| engine, ratio \| page \| the kinds of thread that took the most, cores, the turns' mean \|",
        r"\| Chromium, processor slowed \d+ times, ratio 1 \| pictures/s \| frames/s \| main thread ms a frame "
        r"\| of it script \| main thread to the scene floor's \|",
        r"\| viewer \| .*\|",
    ]),
    "ci-times": Kind("scripts/ci-times.sh", [
        r"\| step \| seconds \|",
        r"\|---\|---:\|",
        r"\| the whole run \| \d+ \|",
    ]),
}
TEST_TIMES = [
    r"\| label \| tests \| seconds \|",
    r"\|---\|---:\|---:\|",
    r"\| the whole run \| \d+ \| \d+ \|",
]
KINDS["test-times"] = Kind("scripts/test.sh", TEST_TIMES, renderer=True)
KINDS["xwayland-test-times"] = Kind("scripts/test.sh", TEST_TIMES, renderer=True)

BEGIN = re.compile(r"^<!-- begin generated: (?P<name>[\w-]+) \(written by (?P<command>[^;]+); "
                   r"do not edit by hand; digest (?P<digest>[0-9a-f]{12})\) -->$")
END = re.compile(r"^<!-- end generated: (?P<name>[\w-]+) -->$")
MARKER = re.compile(r"<!--\s*(begin|end)\s+generated")
PROVENANCE = re.compile(
    r"^Measured on (?P<date>\d{4}-\d\d-\d\d) on an? (?P<cores>\d+)-core (?P<model>.+?)"
    r"(?: \((?P<given>\d+) of them given to the run\))?"
    r"(?:, renderer (?P<renderer>.+?))?"
    r"(?:, load average (?P<load>\d+\.\d\d) at the start)?"
    r", by `(?P<command>[^`]+)`\.$")


def digest(lines):
    return hashlib.sha256("\n".join(lines).encode("utf-8")).hexdigest()[:12]


def machine():
    """The processor's model and its count of cores."""
    model = "processor"
    with open("/proc/cpuinfo", encoding="utf-8") as info:
        for line in info:
            key, _, value = line.partition(":")
            if key.strip() == "model name":
                model = " ".join(value.split())
                break
    return os.cpu_count(), model


def provenance(command, date, renderer, load, cores_given):
    cores, model = machine()
    article = "an" if re.match(r"8|1[18](\d{3})*$", str(cores)) else "a"
    line = "Measured on %s on %s %d-core %s" % (date, article, cores, model)
    if cores_given and int(cores_given) < cores:
        line += " (%d of them given to the run)" % int(cores_given)
    if renderer:
        line += ", renderer " + renderer
    if load:
        line += ", load average %.2f at the start" % float(load)
    return line + ", by `%s`." % command


def blocks(lines):
    """Yields (name, first, last, problem) for each block of LINES, first and
    last the indices of its markers; problem is None or what is wrong."""
    open_at = None
    for number, line in enumerate(lines):
        if not MARKER.match(line):
            continue
        begin, end = BEGIN.match(line), END.match(line)
        if begin:
            if open_at is not None:
                yield None, open_at, number, "a block begins inside the block begun on line %d" % (open_at + 1)
            open_at = number
        elif end:
            if open_at is None:
                yield end["name"], number, number, "an end marker with no block begun"
                continue
            name = BEGIN.match(lines[open_at])["name"]
            yield name, open_at, number, None if end["name"] == name else "begun as %s but ended as %s" % (
                name, end["name"])
            open_at = None
        else:
            yield None, number, number, "a marker that is neither a begin nor an end: %s" % line.strip()
    if open_at is not None:
        yield None, open_at, open_at, "a block begun and never ended"


def shape_problems(name, command, inner):
    """What is wrong with a block's lines between its markers, INNER."""
    kind = KINDS.get(name)
    if kind is None:
        return ["no script writes a block named %s" % name]
    problems = []
    script = command.split()[0]
    if script != kind.writer:
        problems.append("written by %s, but %s writes %s" % (script, kind.writer, name))
    path = os.path.join(ROOT, script)
    if not os.path.isfile(path):
        problems.append("%s does not exist" % script)
    else:
        with open(path, encoding="utf-8") as text:
            if name not in text.read():
                problems.append("%s does not write %s" % (script, name))
    made = PROVENANCE.match(inner[0]) if inner else None
    if made is None:
        return problems + ["no provenance line (Measured on DATE on a N-core CPU, by `COMMAND`.) first"]
    if made["command"] != command:
        problems.append("the provenance names `%s`, the marker %s" % (made["command"], command))
    try:
        datetime.date.fromisoformat(made["date"])
    except ValueError:
        problems.append("no such date: %s" % made["date"])
    if kind.renderer and not made["renderer"]:
        problems.append("display figures with no renderer named")
    at = 1
    for pattern in kind.lines:
        while at < len(inner) and not re.fullmatch(pattern, inner[at]):
            at += 1
        if at == len(inner):
            problems.append("no line of the shape %s (after the ones before it)" % pattern)
            break
        at += 1
    return problems


def check(paths):
    wrong = []
    count = 0
    for path in paths:
        with open(path, encoding="utf-8") as text:
            lines = text.read().split("\n")
        seen = set()
        for name, first, last, problem in blocks(lines):
            where = "%s:%d: %s" % (path, first + 1, name or "block")
            if problem:
                wrong.append("%s: %s" % (where, problem))
                continue
            count += 1
            begin = BEGIN.match(lines[first])
            if name in seen:
                wrong.append("%s: a second block of that name" % where)
            seen.add(name)
            inner = lines[first + 1:last]
            problems = shape_problems(name, begin["command"], inner)
            if digest(inner) != begin["digest"]:
                problems.append("edited by hand: its digest is not that of its lines; remake it with "
                                + begin["command"])
            wrong.extend("%s: %s" % (where, problem) for problem in problems)
    for line in wrong:
        print(line, file=sys.stderr)
    if wrong:
        sys.exit(1)
    print("%d generated blocks in %d files have their shape and provenance" % (count, len(paths)))


def write(path, name, options, body):
    if name not in KINDS:
        sys.exit("doc_blocks.py: no script writes a block named %s; add it to KINDS" % name)
    command = options["--command"]
    date = options.get("--date") or datetime.datetime.now(datetime.timezone.utc).date().isoformat()
    inner = [provenance(command, date, options.get("--renderer"), options.get("--load-average"),
                        options.get("--cores-given")), ""] + body.rstrip("\n").split("\n")
    problems = shape_problems(name, command, inner)
    if problems:
        sys.exit("doc_blocks.py: the block %s is not of its shape: %s" % (name, "; ".join(problems)))
    block = ["<!-- begin generated: %s (written by %s; do not edit by hand; digest %s) -->" % (
        name, command, digest(inner))] + inner + ["<!-- end generated: %s -->" % name]
    with open(path, encoding="utf-8") as text:
        lines = text.read().split("\n")
    found = [(first, last, problem) for found_name, first, last, problem in blocks(lines) if found_name == name]
    if found:
        first, last, problem = found[0]
        if problem:
            sys.exit("doc_blocks.py: %s:%d: %s" % (path, first + 1, problem))
        lines[first:last + 1] = block
    elif options.get("--after", "").strip():
        after = [number for number, line in enumerate(lines) if line.strip() == options["--after"].strip()]
        if not after:
            sys.exit("doc_blocks.py: %s has no line %r to add %s after" % (path, options["--after"], name))
        lines[after[0] + 1:after[0] + 1] = [""] + block
    else:
        sys.exit("doc_blocks.py: %s has no block %s to replace (give --after to add it)" % (path, name))
    with open(path, "w", encoding="utf-8") as text:
        text.write("\n".join(lines))
    print("%s: wrote %s" % (os.path.relpath(path), name), file=sys.stderr)


def main():
    arguments = sys.argv[1:]
    if not arguments or arguments[0] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if arguments else 2)
    if arguments[0] == "check" and len(arguments) > 1:
        check(arguments[1:])
        return
    if arguments[0] == "write" and len(arguments) >= 3:
        path, name, rest = arguments[1], arguments[2], arguments[3:]
        allowed = ("--command", "--after", "--date", "--renderer", "--load-average", "--cores-given")
        if len(rest) % 2 or any(option not in allowed for option in rest[::2]) or "--command" not in rest[::2]:
            sys.exit("Usage: doc_blocks.py write FILE NAME --command COMMAND [OPTION VALUE]... < BODY")
        write(path, name, dict(zip(rest[::2], rest[1::2])), sys.stdin.read())
        return
    print(__doc__.strip(), file=sys.stderr)
    sys.exit(2)


if __name__ == "__main__":
    main()
