"""Imported by a script before the modules it runs with (Selenium, pefile):
with -h or --help first, prints the script's own docstring, its usage, and
exits 0, so that its help needs none of them installed.
"""

import sys

import __main__

if sys.argv[1:2] in (["-h"], ["--help"]):
    print(__main__.__doc__.strip())
    sys.exit(0)
