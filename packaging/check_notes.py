#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Check of a package's licence notes, as a reviewer reads them.

    check_notes.py PACKAGE.zip QT_PREFIX

Fails unless the zip's licenses/README.txt names every patch the Qt build
at QT_PREFIX applied (its record, <prefix>/licenses/patches.txt), each also
in licenses/qt-patches/ as applied, and says that there are none where there
are none; and unless it has an entry for every DLL in the zip, by file name.
The program's licence must be there in full.
"""
import sys
import zipfile
from pathlib import Path, PurePosixPath


def main():
    package, prefix = Path(sys.argv[1]), Path(sys.argv[2])
    record = prefix / "licenses" / "patches.txt"
    applied = [line for line in record.read_text().splitlines() if line]
    problems = []
    with zipfile.ZipFile(package) as z:
        names = z.namelist()
        top = PurePosixPath(names[0]).parts[0]
        notes = z.read(f"{top}/licenses/README.txt").decode("utf-8")
        flat = " ".join(notes.split())
        for patch in applied:
            if patch not in notes:
                problems.append(f"the patch {patch}, applied to Qt, is not named")
            shipped = f"{top}/licenses/qt-patches/{patch}"
            if shipped not in names:
                problems.append(f"the patch {patch} is not in licenses/qt-patches/")
            elif z.read(shipped) != (prefix / "licenses" / "patches" / patch).read_bytes():
                problems.append(f"licenses/qt-patches/{patch} is not the patch applied")
        if not applied and "no patch of ours is applied" not in flat:
            problems.append("no patch is applied to Qt, and the notes do not say so")
        if applied and "without changes" in flat:
            problems.append("patches are applied to Qt, and the notes say it is built without changes")
        for name in names:
            if name.lower().endswith(".dll") and PurePosixPath(name).name not in notes:
                problems.append(f"{name} has no entry")
        licence = f"{top}/licenses/GPL-3.0-or-later.txt"
        if licence not in names or b"GNU GENERAL PUBLIC LICENSE" not in z.read(licence):
            problems.append("the program's licence is not in licenses/GPL-3.0-or-later.txt")
    for problem in problems:
        print(f"{package.name}: {problem}", file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"   {package.name}: the notes name the {len(applied)} patches applied to Qt and each of the "
          f"{sum(n.lower().endswith('.dll') for n in names)} DLLs")


if __name__ == "__main__":
    main()
