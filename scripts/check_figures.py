#!/usr/bin/env python3
"""Checks that the documents still state the figures the code decides: each
row of a table names a document and a phrase of it with a figure in it,
written as @name@; the phrase, with the figure of that name put in, must
stand in the document as it is, line breaks and runs of spaces aside.

Usage: check_figures.py [--unlisted] NUMBERS TABLE ROOT
NUMBERS holds a tool's figures, a "name value" line each. TABLE holds # comments
and rows of four kinds, the paths from ROOT:
  @name@ ... = FILE | PATTERN   figures read from a source: the groups of the
                                pattern's first match (a Python regular
                                expression), in order
  @name@ = EXPRESSION           a figure worked out from others with + - * /
  DOCUMENT | PHRASE             a phrase that must stand in the document
  DOCUMENT ! PHRASE             a phrase whose figure is not the code's (a
                                measurement of record, a fault put in by hand)
  scanned: PATTERN ...          the documents --unlisted scans, as globs from
                                ROOT, !PATTERN leaving some out, besides
                                those the phrases name
A figure is put in as it is (@name@), in groups of three digits
(@name:grouped@) or in words (@name:words@: "seven", "half a"; @name:Words@:
"Seven").
With --unlisted it also fails on each figure of the kinds the code decides
(units, ticks, presses, steps, degrees, rounds, sizes as W × H) that a
document scanned states outside its phrases, but for fenced code and generated blocks.
Exits 1, naming each phrase that no longer stands, each figure no tool
printed or no source holds, and each figure left unlisted.
"""

import ast
import glob
import operator
import os
import re
import sys

PLACEHOLDER = re.compile(r"@(\w+)(?::(\w+))?@")
WORDS = {0.5: "half a", 1: "one", 2: "two", 3: "three", 4: "four", 5: "five", 6: "six", 7: "seven",
         8: "eight", 9: "nine", 10: "ten", 11: "eleven", 12: "twelve", 13: "thirteen", 14: "fourteen",
         15: "fifteen", 16: "sixteen", 17: "seventeen", 18: "eighteen", 19: "nineteen", 20: "twenty"}
# One step, one tick: the shape of the loop, not a figure of it.
NUMBER = r"(?:\d[\d,]*(?:\.\d+)?|%s)" % "|".join(sorted((word for word in WORDS.values() if word != "one"),
                                                           key=len, reverse=True))
# So many units, ticks, presses, steps, degrees or rounds; a size, such as a
# window's, as W × H (the manual page's \(mu, an alternative text's x).
CODE_FIGURE = re.compile(r"(?<![\w.,-])%s[ -](?:units?|ticks?|presses|steps?|degrees?|rounds)\b"
                         r"|(?<![\w.,])\d+ (?:×|x|\\\(mu) \d+(?!\w|[.,]\d)" % NUMBER, re.IGNORECASE)
UNCHECKED = re.compile(r"```.*?```|<!-- begin generated: (\S+).*?<!-- end generated: \1 -->", re.DOTALL)
OPERATORS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul, ast.Div: operator.truediv}


def folded(text):
    return " ".join(text.split())


def value_of(text):
    return float(text.replace(",", ""))


def evaluated(node):
    if isinstance(node, ast.Expression):
        return evaluated(node.body)
    if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
        return node.value
    if isinstance(node, ast.BinOp) and type(node.op) in OPERATORS:
        return OPERATORS[type(node.op)](evaluated(node.left), evaluated(node.right))
    if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
        return -evaluated(node.operand)
    raise ValueError("not a sum of numbers")


def written(number):
    return "%d" % number if number == int(number) else "%g" % number


def put_in(value, form):
    if form is None:
        return value
    number = value_of(value)
    if form == "grouped":
        return "{:,}".format(int(number)) if number == int(number) else value
    if form in ("words", "Words") and number in WORDS:
        return WORDS[number] if form == "words" else WORDS[number].capitalize()
    raise ValueError("%s cannot be written %s" % (value, form))


def main():
    arguments = sys.argv[1:]
    unlisted = arguments[:1] == ["--unlisted"]
    if unlisted:
        arguments.pop(0)
    if len(arguments) != 3 or arguments[0] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if arguments[:1] in (["-h"], ["--help"]) else 2)
    numbers_path, table_path, root = arguments
    numbers = {}
    with open(numbers_path, encoding="utf-8") as lines:
        for line in lines:
            name, _, value = line.rstrip("\n").partition(" ")
            numbers[name] = value
    wrong = []
    phrases = {}
    with open(table_path, encoding="utf-8") as table:
        rows = [line.strip() for line in table if line.strip() and not line.startswith("#")]
    scanned, left_out = set(), set()
    for row in rows:
        if row.startswith("scanned:"):
            for pattern in row.partition(":")[2].split():
                paths = {os.path.relpath(path, root)
                         for path in glob.glob(os.path.join(root, pattern.lstrip("!")))}
                (left_out if pattern.startswith("!") else scanned).update(paths)
            continue
        named = re.match(r"((?:@\w+@\s*)+)=\s*(.*)", row)
        if not named:
            separator = re.search(r"\s[|!]\s", row)
            if not separator:
                wrong.append("%s: a row of no kind the table has: %s" % (table_path, row))
                continue
            document, phrase = row[:separator.start()].strip(), row[separator.end():].strip()
            phrases.setdefault(document, []).append((phrase, separator.group().strip() == "|"))
            continue
        names = re.findall(r"@(\w+)@", named.group(1))
        source, _, pattern = named.group(2).partition("|")
        if pattern:
            with open(os.path.join(root, source.strip()), encoding="utf-8") as text:
                found = re.search(pattern.strip(), text.read(), re.DOTALL)
            if not found or len(found.groups()) != len(names):
                wrong.append("%s no longer holds %s" % (source.strip(), ", ".join(names)))
                continue
            for name, value in zip(names, found.groups()):
                numbers[name] = value
            continue
        missing = [name for name in PLACEHOLDER.findall(source) if name[0] not in numbers]
        if missing:
            wrong.append("%s: no tool printed %s" % (names[0], ", ".join(name for name, _ in missing)))
            continue
        expression = PLACEHOLDER.sub(lambda m: repr(value_of(numbers[m.group(1)])), source)
        numbers[names[0]] = written(evaluated(ast.parse(expression, mode="eval")))
    checked = 0
    if unlisted:
        for document in sorted(scanned - left_out - set(phrases)):
            phrases[document] = []
    for document, listed in phrases.items():
        with open(os.path.join(root, document), encoding="utf-8") as text:
            whole = folded(text.read())
        covered = []
        for phrase, checks in listed:
            unknown = [name for name, _ in PLACEHOLDER.findall(phrase) if name not in numbers]
            if unknown:
                wrong.append("%s: no tool printed %s" % (document, ", ".join(unknown)))
                continue
            try:
                expected = folded(PLACEHOLDER.sub(lambda m: put_in(numbers[m.group(1)], m.group(2)), phrase))
            except ValueError as error:
                wrong.append("%s: %s" % (document, error))
                continue
            start = whole.find(expected)
            if start < 0:
                wrong.append('%s no longer says "%s"' % (document, expected))
                continue
            while start >= 0:
                covered.append((start, start + len(expected)))
                start = whole.find(expected, start + 1)
            checked += checks
        if unlisted:
            for outside in UNCHECKED.finditer(whole):
                covered.append(outside.span())
            for figure in CODE_FIGURE.finditer(whole):
                if not any(start <= figure.start() and figure.end() <= end for start, end in covered):
                    context = whole[max(0, figure.start() - 40):figure.end() + 20]
                    wrong.append('%s states "%s", a figure of the code\'s, in no listed phrase: "...%s..."'
                                 % (document, figure.group(), context))
    for line in wrong:
        print(line, file=sys.stderr)
    if wrong:
        sys.exit(1)
    print("%d phrases stand with their figures" % checked)


if __name__ == "__main__":
    main()
