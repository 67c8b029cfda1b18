#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Build tool: the licence notes and the bill of materials of one platform's
packages, from the facts the build has (packaging/Licenses.cmake runs it).

    licence_notes.py --platform windows|web --qt-prefix DIR --out LICENSES_DIR
        --program-licence FILE --version V --epoch SECONDS --commit HASH
        [--dll FILE]... --spdx PACKAGE_NAME=FILE...

Writes into LICENSES_DIR: README.txt (what each binary holds, under which
licence, and where its source is), third-party.txt (the notices), the
program's licence (GPL-3.0-or-later.txt), Qt's (LGPL-3.0-only.txt and the
GPL-3.0-only.txt it adds to), the patches applied to Qt (qt-patches/, when
any) and, for the browser, index.html, the page that lists them; and one
SPDX 2.3 document (JSON) per package named by --spdx.

The facts: the Qt build's record in <prefix>/licenses (packaging/build_qt.sh:
the Debian source package's description, the patches applied in order, and
what Qt bundles, from Qt's own records), the Debian packages of Emscripten,
the IPA font and MinGW-w64 as dpkg has them, and the runtime DLLs the build
ships (--dll), each traced to its package by dpkg. Nothing in the output
names a path of the build machine or a time but the commit's, so two
builds of one commit write the same bytes.
"""
import argparse
import hashlib
import html
import json
import re
import shutil
import subprocess
import time
import uuid
from pathlib import Path

SNAPSHOT = "https://snapshot.debian.org/package/{source}/{version}/"
PROGRAM_COPYRIGHT = "Copyright 2026-2027 The Rukatto authors"
# Qt names a few licences its own way; these are their SPDX forms.
# (FreeType's dual licence is the GPL version 2 "or any later version".)
QT_LICENCES = {
    "FTL or GPL-2.0": "FTL OR GPL-2.0-or-later",
    "FTL OR GPL-2.0": "FTL OR GPL-2.0-or-later",
    "ICC License": "LicenseRef-ICC",
    "Public Domain": "LicenseRef-public-domain",
}
EXTRACTED = {
    "LicenseRef-public-domain": ("Public domain",
                                 "The authors placed this code in the public domain: no licence is needed to use it."),
}


def dpkg(query, *names):
    out = subprocess.run(["dpkg-query", "-W", "-f", query, *names], check=True, capture_output=True, text=True)
    return out.stdout


def package_of(path):
    """The Debian binary package that installed path, its version and source package."""
    owner = subprocess.run(["dpkg", "-S", str(path)], check=True, capture_output=True, text=True).stdout
    return debian(owner.split(":")[0].strip())


def debian(package):
    fields = dpkg("${Version}\t${source:Package}\t${source:Version}", package).split("\t")
    return {"package": package, "version": fields[0], "source": fields[1], "sourceVersion": fields[2]}


def spdx_id(text):
    return "SPDXRef-" + re.sub(r"[^A-Za-z0-9.-]+", "-", text).strip("-")


def wrap(text, width=76, indent=""):
    lines, line = [], indent
    for word in text.split():
        if len(line) + len(word) + 1 > width and line.strip():
            lines.append(line.rstrip())
            line = indent
        line += word + " "
    if line.strip():
        lines.append(line.rstrip())
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description="Writes the licence notes and SPDX documents of a platform's packages.")
    parser.add_argument("--platform", choices=["windows", "web"], required=True)
    parser.add_argument("--qt-prefix", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--program-licence", type=Path, required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--commit", required=True)
    parser.add_argument("--font-package", default="fonts-ipafont-gothic")
    parser.add_argument("--dll", action="append", default=[], type=Path)
    parser.add_argument("--spdx", action="append", default=[])
    args = parser.parse_args()

    qt_licences = args.qt_prefix / "licenses"
    dsc = sorted(qt_licences.glob("qt6-base_*.dsc"))
    if len(dsc) != 1:
        raise SystemExit(f"{qt_licences} holds no one Debian source description of Qt: {dsc}")
    qt_version = dsc[0].name[len("qt6-base_"):-len(".dsc")]
    qt_upstream = re.sub(r"[+~-].*$", "", qt_version)
    patches = [line for line in (qt_licences / "patches.txt").read_text().splitlines() if line]
    bundled = json.loads((qt_licences / "components.json").read_text(encoding="utf-8"))
    source_archive = f"rukatto-{args.version}-source.tar.xz"

    out = args.out
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    shutil.copyfile(args.program_licence, out / "GPL-3.0-or-later.txt")
    for name in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
        shutil.copyfile(qt_licences / name, out / name)
    if patches:
        (out / "qt-patches").mkdir()
        for patch in patches:
            shutil.copyfile(qt_licences / "patches" / patch, out / "qt-patches" / patch)

    # The notices: each part Qt bundles, then the Debian packages'
    # copyright files of what else the binaries hold.
    notices = []
    for c in bundled:
        if c["licenseFile"]:
            text = (qt_licences / c["licenseFile"]).read_text(encoding="utf-8")
            notices.append((f"{c['name']} (inside Qt)", f"{c['copyright']}\n\n{text}"))
    extra = []   # (title, Debian package) whose copyright file goes in too
    packages = []   # the SPDX packages besides Qt's parts, and the README's lines

    if args.platform == "web":
        emscripten = debian("emscripten")
        for name, licence, what in [
                ("Emscripten runtime", "MIT OR NCSA", "the JavaScript runtime in rukatto.js and its C parts in rukatto.wasm"),
                ("musl libc (Emscripten's C library)", "MIT", "the C library in rukatto.wasm"),
                ("libc++ and libc++abi (Emscripten's C++ library)", "Apache-2.0 WITH LLVM-exception OR NCSA OR MIT",
                 "the C++ library in rukatto.wasm"),
                ("compiler-rt (Emscripten's compiler runtime)", "Apache-2.0 WITH LLVM-exception OR NCSA OR MIT",
                 "the compiler's runtime functions in rukatto.wasm"),
                ("dlmalloc (Emscripten's memory allocator)", "CC0-1.0", "the memory allocator in rukatto.wasm")]:
            packages.append({"name": name, "version": emscripten["version"], "license": licence,
                             "copyright": "Copyright 2010-2022 The Emscripten Authors and others (see third-party.txt)",
                             "debian": emscripten, "what": what})
        extra.append(("Emscripten (the runtime in rukatto.js, the C and C++ libraries in rukatto.wasm)", emscripten))
    else:
        for dll in args.dll:
            owner = package_of(dll)
            if dll.name.startswith("libwinpthread"):
                packages.append({"name": "winpthreads (MinGW-w64)", "version": owner["version"],
                                 "license": "MIT AND BSD-3-Clause", "copyright": "Copyright 2011-2016 mingw-w64 project, "
                                 "2010 Lockless Inc. and others (see third-party.txt)", "debian": owner, "files": [dll.name],
                                 "what": "POSIX threads for Windows, which GCC's runtime uses"})
            else:
                same = next((p for p in packages if p["debian"]["package"] == owner["package"]), None)
                if same:
                    same["files"].append(dll.name)
                    continue
                packages.append({"name": "GCC runtime libraries (libgcc, libstdc++)", "version": owner["version"],
                                 "license": "GPL-3.0-or-later WITH GCC-exception-3.1",
                                 "copyright": "Copyright Free Software Foundation, Inc. (see third-party.txt)",
                                 "debian": owner, "files": [dll.name],
                                 "what": "GCC's runtime: the GCC Runtime Library Exception lets a program built with GCC "
                                         "ship them under any licence of its own"})
            if not any(t[1]["package"] == owner["package"] for t in extra):
                extra.append((f"Debian's {owner['package']} ({', '.join(d.name for d in args.dll if package_of(d)['package'] == owner['package'])})",
                              owner))
        crt = debian("mingw-w64-x86-64-dev")
        packages.append({"name": "MinGW-w64 C runtime start-up code", "version": crt["version"],
                         "license": "NOASSERTION", "copyright": "NOASSERTION", "debian": crt,
                         "what": "linked into rukatto.exe; public domain and permissive licences, as Debian's copyright "
                                 "file of mingw-w64 (in third-party.txt) says file by file"})
    font = debian(args.font_package)
    packages.append({"name": "IPA P Gothic (IPAPGothic, ipagp.ttf)", "version": font["version"], "license": "IPA",
                     "copyright": "Copyright Information-technology Promotion Agency, Japan (IPA)", "debian": font,
                     "what": "the window's font, cut to the program's characters and renamed \"Rukatto Gothic\", compiled "
                             "into rukatto.wasm" if args.platform == "web" else
                             "not shipped: Windows draws the program's texts with its own fonts"})
    if args.platform == "windows":
        packages.pop()   # the font is the browser's alone
    else:
        extra.append(("IPA P Gothic (cut as Rukatto Gothic, in rukatto.wasm)", font))
    for title, package in extra:
        text = Path(f"/usr/share/doc/{package['package']}/copyright").read_text(encoding="utf-8", errors="replace")
        notices.append((f"{title}: Debian's copyright file", text))
    with open(out / "third-party.txt", "w", encoding="utf-8") as f:
        for title, text in notices:
            f.write(f"\n==== {title} ====\n\n{text.rstrip()}\n")

    # README.txt
    qt_snapshot = SNAPSHOT.format(source="qt6-base", version=qt_version)
    if patches:
        changed = (f"with changes of ours: these patches, applied in this order to its qtbase folder "
                   f"(patch -p1), each in qt-patches/ here and in the program's source: ")
        patch_lines = "\n".join(f"      {p}" for p in patches)
    else:
        changed = "without changes of ours: on this platform no patch of ours is applied to it."
        patch_lines = ""
    L = []
    if args.platform == "web":
        L += ["Rukatto for the browser: licences, what the site holds, and its source",
              "======================================================================", ""]
    else:
        L += ["Rukatto for Windows: licences, what the package holds, and its source",
              "======================================================================", ""]
    L += [wrap(f"Rukatto {args.version} is free software: you may share and change it under the GNU General "
               f"Public License, version 3 or (at your option) any later version (GPL-3.0-or-later.txt here). "
               f"{PROGRAM_COPYRIGHT}. It comes with no warranty."), ""]
    L += ["The program's source", "--------------------", ""]
    L += [wrap(f"The program's own source at this release (commit {args.commit}), its build files"
               f"{' and the patches to Qt named below' if patches else ', the build of Qt among them'}, is "
               f"{source_archive}, offered beside this "
               f"{'zip' if args.platform == 'web' else 'package'} and listed in the same SHA256SUMS. Built as its "
               f"docs/development.md says (scripts/{args.platform}), it makes the same "
               f"{'rukatto.js and rukatto.wasm' if args.platform == 'web' else 'rukatto.exe'}"
               f"{', against your own build of Qt ' + qt_upstream + ' if you wish: Qt is linked statically here, and the LGPL lets you relink the program against a changed Qt' if args.platform == 'web' else ''}."),
          ""]
    L += ["Qt", "--", ""]
    if args.platform == "web":
        L += [wrap(f"rukatto.wasm holds Qt {qt_upstream} (Core, Gui, Widgets and the WebAssembly platform plugin, "
                   f"linked in statically; the page loads the program with a loader of its own, page.js, in place "
                   f"of Qt's qtloader.js).")]
    else:
        L += [wrap(f"Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\\qwindows.dll and "
                   f"styles\\qwindowsvistastyle.dll are Qt {qt_upstream}. They are ordinary DLLs: you may replace "
                   f"them with your own build of Qt {qt_upstream}.")]
    L += ["", wrap(f"Qt is used under the GNU Lesser General Public License version 3 (LGPL-3.0-only.txt, which "
                   f"adds to the GNU General Public License version 3, GPL-3.0-only.txt). It is built from Debian's "
                   f"source package qt6-base version {qt_version}, {changed}")]
    if patch_lines:
        L += ["", patch_lines]
    L += ["", wrap("Qt's source is Debian's source package, which we do not copy onto our own server: Debian's "
                   "archive keeps it, an equivalent access to the source from a different server. To fetch it, "
                   "on Debian (with a deb-src line for Debian 12 \"bookworm\" in apt's sources):"),
          "", f"    apt-get source qt6-base={qt_version}", "",
          wrap(f"or download the files qt6-base_{qt_version}.dsc, the .orig.tar.xz and the .debian.tar.xz it names "
               f"from Debian's snapshot archive, which keeps every version Debian ever had:"),
          "", f"    {qt_snapshot}", "",
          wrap("and unpack them with dpkg-source -x. "
               + ("Then apply the patches above in their order to the qtbase folder and build it with the "
                  "program's packaging/build_qt.sh (it does all of this itself on Debian 12)."
                  if patches else "The program's packaging/build_qt.sh builds it so on Debian 12.")), ""]
    L += [wrap("Inside Qt, as Qt's own records (qt_attribution.json) name what it builds in, each with its licence "
               "(texts and notices in third-party.txt):"), ""]
    for c in bundled:
        version = f" {c['version']}" if c["version"] else ""
        L.append(wrap(f"- {c['name']}{version}: {readable(spdx_licence(c))}", indent="").replace("\n", "\n  "))
    L += ["", "Besides Qt", "----------", ""]
    for p in packages:
        files = f"{', '.join(p['files'])}: " if p.get("files") else ""
        d = p["debian"]
        licence = p["license"] if p["license"] != "NOASSERTION" else "see third-party.txt"
        L.append(wrap(f"- {files}{p['name']}, {licence}; {p['what']}. From Debian's package {d['package']} "
                      f"{d['version']} (source package {d['source']} {d['sourceVersion']}: apt-get source "
                      f"{d['source']}={d['sourceVersion']}, or {SNAPSHOT.format(source=d['source'], version=d['sourceVersion'])})."
                      ).replace("\n", "\n  "))
    if args.platform == "web":
        L += ["", wrap("The cut font is RukattoGothic.ttf here, as the IPA Font License Agreement v1.0 (in "
                       "third-party.txt) asks of a changed font; the cut is made from the original at each build "
                       "(packaging/web/font_subset.py); to have the original font in its place, build with the "
                       "CMake setting -DRUKATTO_FONT_CUT=OFF. RukattoGothicJIS0208.ttf beside the page is the same "
                       "font cut to JIS X 0208.")]
    L += ["", wrap("A machine-readable list of the same (SPDX 2.3, JSON) is offered beside the "
                   f"{'zip' if args.platform == 'web' else 'package'}, as <its name>.spdx.json.")]
    (out / "README.txt").write_text("\n".join(L) + "\n", encoding="utf-8")

    if args.platform == "web":
        write_index(out, patches)

    qt = {"name": "Qt (qtbase)", "version": qt_version, "upstream": qt_upstream, "patches": patches,
          "download": qt_snapshot}
    for spec in args.spdx:
        name, path = spec.split("=", 1)
        write_spdx(Path(path), name, args, qt, bundled, packages, source_archive)


def readable(licence):
    """A licence expression as the README says it: our own ids in words."""
    return (licence.replace("LicenseRef-public-domain", "public domain")
                   .replace("LicenseRef-ICC", "the ICC's licence (in third-party.txt)"))


def spdx_licence(c):
    return QT_LICENCES.get(c["license"], c["license"])


def write_index(out, patches):
    """licenses/index.html: the site's page of these files, in Japanese and English."""
    files = [("README.txt", "なにが はいっているか、その ライセンスと ソース（英語） / What the site holds, its licences and source"),
             ("GPL-3.0-or-later.txt", "るかっと の ライセンス（GNU GPL 3 以降） / The program's licence"),
             ("LGPL-3.0-only.txt", "Qt の ライセンス（GNU LGPL 3） / Qt's licence"),
             ("GPL-3.0-only.txt", "GNU GPL 3（LGPL が つけくわえる もと） / The GPL the LGPL adds to"),
             ("third-party.txt", "Qt の なかの ライブラリー、Emscripten、IPA フォント の ちょさくけん ひょうじ / Notices"),
             ("RukattoGothic.ttf", "けずった フォント（IPA フォント ライセンス） / The cut font")]
    files += [(f"qt-patches/{p}", "Qt への へんこう / A change to Qt's source") for p in patches]
    items = "\n".join(f'<li><a href="{html.escape(name)}">{html.escape(name)}</a> — {html.escape(what)}</li>'
                      for name, what in files)
    (out / "index.html").write_text(f"""<!doctype html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>ライセンス — るかっと</title>
<style>body {{ font-family: sans-serif; margin: 1em auto; max-width: 48em; padding: 0 1em; line-height: 1.5; }}</style>
</head>
<body>
<h1>ライセンス</h1>
<p>「るかっと」は 自由な ソフトウェア です。GNU GPL 3 以降 の もとで、だれでも つかい、くばり、かえる ことが できます。
Rukatto is free software under the GNU General Public License, version 3 or later.</p>
<ul>
{items}
</ul>
<p><a href="../">るかっと に もどる / Back to Rukatto</a></p>
</body>
</html>
""", encoding="utf-8")


def write_spdx(path, name, args, qt, bundled, packages, source_archive):
    created = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(args.epoch))
    top = spdx_id("Package-" + name)
    program = spdx_id("Package-rukatto")
    qt_id = spdx_id("Package-qt6-base")
    doc_packages = [
        {"name": name, "SPDXID": top, "versionInfo": args.version, "downloadLocation": "NOASSERTION",
         "filesAnalyzed": False, "licenseConcluded": "NOASSERTION", "licenseDeclared": "NOASSERTION",
         "copyrightText": "NOASSERTION", "supplier": "Organization: The Rukatto authors",
         "comment": "The package as released; what it holds is each package it CONTAINS."},
        {"name": "rukatto", "SPDXID": program, "versionInfo": args.version, "downloadLocation": "NOASSERTION",
         "filesAnalyzed": False, "licenseConcluded": "GPL-3.0-or-later", "licenseDeclared": "GPL-3.0-or-later",
         "copyrightText": PROGRAM_COPYRIGHT, "supplier": "Organization: The Rukatto authors",
         "sourceInfo": f"commit {args.commit}; the source is {source_archive}, beside this package"},
        {"name": "qt6-base", "SPDXID": qt_id, "versionInfo": qt["version"], "downloadLocation": qt["download"],
         "filesAnalyzed": False, "licenseConcluded": "LGPL-3.0-only",
         "licenseDeclared": "LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only",
         "copyrightText": "Copyright The Qt Company Ltd. and other contributors", "supplier": "Organization: Debian",
         "sourceInfo": f"Debian's source package qt6-base {qt['version']} (Qt {qt['upstream']}), "
                       + (f"with these patches applied in order: {', '.join(qt['patches'])}" if qt["patches"]
                          else "without patches")},
    ]
    relationships = [
        {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES", "relatedSpdxElement": top},
        {"spdxElementId": top, "relationshipType": "CONTAINS", "relatedSpdxElement": program},
        {"spdxElementId": top, "relationshipType": "CONTAINS", "relatedSpdxElement": qt_id},
    ]
    for c in bundled:
        cid = spdx_id(f"Package-qt-{c['id']}")
        doc_packages.append({"name": c["name"], "SPDXID": cid,
                             "versionInfo": c["version"] or f"as bundled in qt6-base {qt['version']}",
                             "downloadLocation": qt["download"], "filesAnalyzed": False,
                             "licenseConcluded": spdx_licence(c), "licenseDeclared": spdx_licence(c),
                             "copyrightText": c["copyright"] or "NOASSERTION",
                             "sourceInfo": f"bundled in Qt's source, qtbase/{c['where']}"})
        relationships.append({"spdxElementId": qt_id, "relationshipType": "CONTAINS", "relatedSpdxElement": cid})
    for p in packages:
        d = p["debian"]
        pid = spdx_id(f"Package-{d['package']}-{p['name']}")
        doc_packages.append({"name": p["name"], "SPDXID": pid, "versionInfo": p["version"],
                             "downloadLocation": SNAPSHOT.format(source=d["source"], version=d["sourceVersion"]),
                             "filesAnalyzed": False, "licenseConcluded": p["license"], "licenseDeclared": p["license"],
                             "copyrightText": p["copyright"], "supplier": "Organization: Debian",
                             "sourceInfo": f"Debian's package {d['package']} {d['version']}, from source package "
                                           f"{d['source']} {d['sourceVersion']}"
                                           + (f"; the files {', '.join(p['files'])}" if p.get("files") else "")})
        relationships.append({"spdxElementId": top, "relationshipType": "CONTAINS", "relatedSpdxElement": pid})
    refs = sorted({ref for p in doc_packages for field in ("licenseConcluded", "licenseDeclared")
                   for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", p[field])})
    extracted = []
    for ref in refs:
        if ref in EXTRACTED:
            title, text = EXTRACTED[ref]
        else:   # Qt's own licence texts: the ICC profile's
            c = next(c for c in bundled if spdx_licence(c) == ref)
            title, text = c["license"], (args.qt_prefix / "licenses" / c["licenseFile"]).read_text(encoding="utf-8")
        extracted.append({"licenseId": ref, "name": title, "extractedText": text})
    doc = {"spdxVersion": "SPDX-2.3", "dataLicense": "CC0-1.0", "SPDXID": "SPDXRef-DOCUMENT", "name": name,
           "documentNamespace": "", "creationInfo": {"created": created, "creators": [
               "Organization: The Rukatto authors", "Tool: packaging/licence_notes.py"]},
           "packages": doc_packages, "relationships": relationships}
    if extracted:
        doc["hasExtractedLicensingInfos"] = extracted
    # The namespace names this document by its content, the commit's among
    # it: the same build, the same name; any change, another.
    digest = hashlib.sha256(json.dumps(doc, sort_keys=True).encode()).hexdigest()
    doc["documentNamespace"] = f"https://spdx.org/spdxdocs/{name}-{uuid.UUID(digest[:32])}"
    path.write_text(json.dumps(doc, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
