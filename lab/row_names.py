"""Writes the lab's page with the rows of the scene's table named as the
how-it-works page's table names them: each row's number and what it draws,
the table that scene-calls prints from the calls the frame makes. The names
take the place of @ROW_NAMES@ in the lab's page, as a list in row order.

Usage: row_names.py LAB-PAGE HOW-IT-WORKS OUT
"""

import re
import sys

from page_marker import write_page

# A cell ends at a bar that no backslash escapes.
CELL_END = re.compile(r"(?<!\\)\|")


def cells(line):
    return [cell.strip() for cell in CELL_END.split(line.strip())[1:-1]]


def row_names(page):
    """What each row of the object table draws, in row order."""
    lines = page.split("\n")
    for at, line in enumerate(lines):
        header = cells(line) if line.startswith("|") else []
        if header[:1] == ["#"] and "drawn" in header:
            drawn = header.index("drawn")
            names = []
            for row in lines[at + 2:]:
                if not row.startswith("|"):
                    break
                row_cells = cells(row)
                if row_cells[0] != str(len(names) + 1):
                    sys.exit("row_names.py: row %s of the table comes where row %d should" %
                             (row_cells[0], len(names) + 1))
                names.append(row_cells[drawn].replace("`", "").replace("\\|", "|"))
            if names:
                return names
    sys.exit("row_names.py: the page has no table with the columns # and drawn")


def names_of(how_it_works):
    with open(how_it_works, encoding="utf-8") as text:
        return row_names(text.read())


if __name__ == "__main__":
    write_page(__doc__, "@ROW_NAMES@", names_of)
