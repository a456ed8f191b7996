"""Zips a folder so that the same files give the same bytes, whenever and
wherever it is made: the folder itself is the zip's one top-level entry,
entries come in name order, each with the time SOURCE_DATE_EPOCH names
(or 1980-01-01) and a permission of 755 for programs and folders, 644 for
the rest, and no owner. It refuses a folder that holds a link.

Usage: reproducible_zip.py FOLDER ZIP
"""

import os
import sys
import time
import zipfile

# The earliest time a zip entry can carry.
ZIP_EPOCH = (1980, 1, 1, 0, 0, 0)


def entry_time():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        return ZIP_EPOCH
    return max(ZIP_EPOCH, time.gmtime(int(epoch))[:6])


def entry(name, mode, stamp):
    info = zipfile.ZipInfo(name, date_time=stamp)
    info.create_system = 3  # Unix, so that the permissions below are read
    info.external_attr = mode << 16
    return info


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) == 2 else 2)
    folder, archive = os.path.abspath(sys.argv[1]), sys.argv[2]
    parent, stamp = os.path.dirname(folder), entry_time()
    paths = [folder]
    for root, dirs, files in os.walk(folder):
        paths += [os.path.join(root, name) for name in dirs + files]
    with zipfile.ZipFile(archive, "w") as out:
        for path in sorted(paths, key=lambda p: os.path.relpath(p, parent).split(os.sep)):
            name = os.path.relpath(path, parent).replace(os.sep, "/")
            # A link would come out as a second copy of what it points to.
            if os.path.islink(path):
                sys.exit("%s is a link; a zip for users holds each file once, under its own name" % path)
            if os.path.isdir(path):
                out.writestr(entry(name + "/", 0o40755, stamp), b"")
                continue
            mode = 0o100755 if os.access(path, os.X_OK) else 0o100644
            info = entry(name, mode, stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                out.writestr(info, data.read(), compresslevel=9)


if __name__ == "__main__":
    main()
