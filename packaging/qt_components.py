#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Qt build tool: records what a Qt build bundles, for the licence notes.

    qt_components.py QTBASE_SOURCE LICENSES_DIR OPTION...

Reads Qt's own records of its third-party code (each qt_attribution.json)
and writes LICENSES_DIR/components.json, one entry per part the build
compiles into Core, Gui or Widgets: its name, version, SPDX licence and
copyright as Qt states them, with the licence's text copied to
LICENSES_DIR/3rdparty/<id>.txt. OPTION... are the build's configure
options: the -qt-<name> options say which bundled libraries are built in;
the parts Core and Gui always compile (hashes, CBOR, Unicode data, the
rasterizer) are listed here. packaging/build_qt.sh runs it.
"""
import json
import sys
from pathlib import Path

# Always compiled into Core and Gui, whatever the options: (folder of the
# attribution file, Ids in it). Test's parts are not here: Qt6Test.dll runs
# the tests only and ships in no package.
ALWAYS = [
    ("src/3rdparty/tinycbor", None),
    ("src/3rdparty/sha3", None),
    ("src/3rdparty/blake2", None),
    ("src/3rdparty/md4", None),
    ("src/3rdparty/md5", None),
    ("src/3rdparty/sha1", None),
    ("src/3rdparty/rfc6234", None),
    ("src/3rdparty/easing", None),
    ("src/3rdparty/icc", None),
    ("src/corelib/tools", ["siphash"]),
    ("src/corelib/text", ["unicode-character-database", "unicode-cldr"]),
    ("src/gui/painting", ["grayraster", "smooth-scaling-algorithm", "xserverhelper"]),
    ("src/gui/text", ["aglfn"]),
]
# Bundled only where an option says so.
BY_OPTION = {
    "-qt-zlib": "src/3rdparty/zlib",
    "-qt-pcre": "src/3rdparty/pcre2",
    "-qt-libpng": "src/3rdparty/libpng",
    "-qt-harfbuzz": "src/3rdparty/harfbuzz-ng",
    "-qt-freetype": "src/3rdparty/freetype",
    "-qt-doubleconversion": "src/3rdparty/double-conversion",
}
# Qt's OpenGL headers, where OpenGL is built (the browser's WebGL).
OPENGL = ("src/gui/opengl", None)


def entries(source, folder, ids):
    text = (source / folder / "qt_attribution.json").read_text(encoding="utf-8")
    found = json.loads(text, strict=False)
    found = found if isinstance(found, list) else [found]
    if ids is not None:
        found = [e for e in found if e["Id"] in ids]
        if len(found) != len(ids):
            sys.exit(f"qt_components.py: {folder} has not all of {ids}")
    return [(folder, e) for e in found]


def main():
    source, out, options = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3:]
    chosen = list(ALWAYS)
    for option in options:
        if option.startswith("-qt-") and option != "-qt-host-path":
            if option not in BY_OPTION:
                sys.exit(f"qt_components.py: no record known for {option}")
            chosen.append((BY_OPTION[option], None))
    if "-no-opengl" not in options:
        chosen.append(OPENGL)
    (out / "3rdparty").mkdir(parents=True, exist_ok=True)
    components = []
    for folder, ids in chosen:
        for folder, e in entries(source, folder, ids):
            licence_file = None
            if e.get("LicenseFile"):
                licence_file = f"3rdparty/{e['Id']}.txt"
                text = (source / folder / e["LicenseFile"]).read_text(encoding="utf-8", errors="replace")
                (out / licence_file).write_text(text, encoding="utf-8")
            version = e.get("Version") or None
            components.append({
                "id": e["Id"], "name": e["Name"], "version": version,
                # Qt names a few licences not in SPDX's list its own way.
                "license": e.get("LicenseId") or e.get("License") or "NOASSERTION",
                "copyright": (e.get("Copyright") or "NOASSERTION").strip(),
                "module": e.get("QDocModule", ""), "where": folder, "licenseFile": licence_file,
            })
    components.sort(key=lambda c: c["id"])
    (out / "components.json").write_text(json.dumps(components, indent=1, ensure_ascii=False) + "\n",
                                         encoding="utf-8")


if __name__ == "__main__":
    main()
