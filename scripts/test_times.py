"""Prints, as a Markdown table, how many tests of each label a CTest run ran
and the seconds they took added up, and the whole run's tests and seconds
from start to end: what scripts/test.sh --record writes into the docs.

Usage: test_times.py JUNIT TESTS-JSON
JUNIT is the run's --output-junit file; TESTS-JSON what
`ctest --show-only=json-v1` prints of the same tests, for their labels.
Exits 1 unless every test passed.
"""

import json
import sys
import xml.etree.ElementTree as ElementTree


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    junit, listing = sys.argv[1:]
    with open(listing, encoding="utf-8") as text:
        labels = {}
        for test in json.load(text)["tests"]:
            for item in test.get("properties", []):
                if item["name"] == "LABELS":
                    labels[test["name"]] = item["value"]
    suite = ElementTree.parse(junit).getroot()
    seconds, counts = {}, {}
    for case in suite.iter("testcase"):
        if case.get("status") != "run" or case.find("failure") is not None:
            sys.exit("test_times.py: %s did not pass: a failed run's times are not the suite's" % case.get("name"))
        for label in labels.get(case.get("name"), ["no label"]):
            seconds[label] = seconds.get(label, 0.0) + float(case.get("time"))
            counts[label] = counts.get(label, 0) + 1
    print("| label | tests | seconds |")
    print("|---|---:|---:|")
    for label in sorted(counts):
        print("| %s | %d | %.0f |" % (label, counts[label], seconds[label]))
    print("| the whole run | %d | %.0f |" % (len(suite.findall("testcase")), float(suite.get("time"))))


if __name__ == "__main__":
    main()
