"""Checks that the documents still state the figures a tool prints: each row
of a table names a document and a phrase of it with a figure in it, written
as @name@; the phrase, with the tool's figure of that name put in, must
stand in the document as it is, line breaks and runs of spaces aside.

Usage: check_figures.py NUMBERS TABLE ROOT
NUMBERS holds the tool's figures, a "name value" line each; TABLE holds
"document | phrase" lines, the documents' paths from ROOT, and # comments.
Exits 1, naming each phrase that no longer stands, or that names a figure no
tool printed.
"""

import os
import re
import sys


def folded(text):
    return " ".join(text.split())


def main():
    if len(sys.argv) != 4 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    numbers_path, table_path, root = sys.argv[1:]
    numbers = {}
    with open(numbers_path, encoding="utf-8") as lines:
        for line in lines:
            name, _, value = line.rstrip("\n").partition(" ")
            numbers[name] = value
    wrong = []
    checked = 0
    with open(table_path, encoding="utf-8") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            document, _, phrase = (part.strip() for part in line.partition("|"))
            unknown = [name for name in re.findall(r"@(\w+)@", phrase) if name not in numbers]
            if unknown:
                wrong.append("%s: no tool printed %s" % (document, ", ".join(unknown)))
                continue
            expected = re.sub(r"@(\w+)@", lambda m: numbers[m.group(1)], phrase)
            with open(os.path.join(root, document), encoding="utf-8") as text:
                if folded(expected) not in folded(text.read()):
                    wrong.append('%s no longer says "%s"' % (document, folded(expected)))
            checked += 1
    for line in wrong:
        print(line, file=sys.stderr)
    if wrong:
        sys.exit(1)
    print("%d figures stand as the tools print them" % checked)


if __name__ == "__main__":
    main()
