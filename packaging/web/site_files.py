#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""Build tool: the site's files, each its size and SHA-256, in one manifest,
site-files.json, and from that manifest the facts the page and the service
worker name.

    site_files.py SITE WORKER FILE... [--on-demand FILE...] [--page-from PAGE]

FILE: the files the worker keeps as it installs, index.html (the page) among
them; after --on-demand, those it keeps once the page asks for them. Each is
a path in the site folder SITE. In this order:

1. each file but the page is read, its size counted and its SHA-256 taken;
2. the page gets the facts of the files it names (see fill_page), from PAGE
   (the page as fill_page.cmake wrote it) or, without --page-from, from
   SITE/index.html as it stands, and is written to SITE/index.html;
3. the page is read in turn, and the manifest written to SITE/site-files.json:
   {"files": {name: {"size": bytes, "integrity": "sha256-..."}, ...},
    "onDemand": {...}}, in the order given;
4. the worker, SITE/sw.js, is written from its template WORKER with each
   file's integrity, "./" (the folder's own page) with the page's. A hash
   over the manifest and the template names the worker's cache, so any
   change of a file or of the worker gives a new name.

A copy of the site whose files were changed after the build (the browser
test's) is brought up to date by running this again on the copy.
"""
import argparse
import base64
import hashlib
import json
import re
import sys
from pathlib import Path

PAGE = "index.html"
MANIFEST = "site-files.json"


def facts(path):
    """A file's size and its SHA-256 as a fetch's integrity check takes it."""
    data = path.read_bytes()
    return {"size": len(data), "integrity": "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()}


def version(fact):
    """A file's build, as the page asks for it: its SHA-256's first 16 hex
    digits, read back from the integrity value."""
    return base64.b64decode(fact["integrity"][len("sha256-"):]).hex()[:16]


def integrities(files):
    """Each file's integrity value, as the worker names them."""
    return {name: f["integrity"] for name, f in files.items()}


def fill_page(html, files):
    """The page with the facts of every file it names, from files (a name
    to its facts):
    - an element with data-file="NAME" gets NAME's integrity, its size in
      data-size, and NAME's version as its address's query (href or src),
      so that a browser holding an older build's file asks anew;
    - data-files='{"NAME": {...}, ...}' gets each of its names' facts,
      beside what else the page keeps there.
    Whatever facts the page held before are replaced: filling twice gives
    the same page."""
    def fact(name):
        if name not in files:
            sys.exit(f"{PAGE} names {name}, which is not among the site's files")
        return files[name]

    def element(tag):
        name = re.search(r'\bdata-file="([^"]+)"', tag.group(0))[1]
        f = fact(name)
        text = tag.group(0)
        for attribute, value in [("integrity", f["integrity"]), ("data-size", str(f["size"]))]:
            text, n = re.subn(rf'\b{attribute}="[^"]*"', f'{attribute}="{value}"', text)
            if n != 1:
                sys.exit(f"{PAGE}: the element of {name} has no one {attribute}")
        text, n = re.subn(r'\b(href|src)="([^"?]*)(\?[^"]*)?"', rf'\1="\2?{version(f)}"', text)
        if n != 1:
            sys.exit(f"{PAGE}: the element of {name} has no one address")
        return text

    def listed(attribute):
        entries = json.loads(attribute[1])
        filled = {name: {**fact(name), **{key: value for key, value in entry.items() if key not in fact(name)}}
                  for name, entry in entries.items()}
        return "data-files='" + json.dumps(filled, separators=(",", ":")) + "'"

    html = re.sub(r'<[^<>]*\bdata-file="[^"]*"[^<>]*>', element, html)
    return re.sub(r"data-files='([^']*)'", listed, html)


def main():
    parser = argparse.ArgumentParser(description="Writes the manifest of the site's files, the page's facts of them, "
                                                 "and the service worker.")
    parser.add_argument("site", type=Path, help="the site's folder")
    parser.add_argument("worker", type=Path, help="the worker's template, sw.js.in")
    parser.add_argument("files", nargs="+", help=f"the files the worker keeps as it installs, {PAGE} among them")
    parser.add_argument("--on-demand", nargs="*", default=[], help="the files it keeps once the page asks for them")
    parser.add_argument("--page-from", type=Path, help=f"the page to fill (else {PAGE} in the site, in place)")
    args = parser.parse_args()
    if PAGE not in args.files:
        sys.exit(f"{PAGE} is not among the files")
    read = {name: facts(args.site / name) for name in args.files + args.on_demand if name != PAGE}
    page = (args.page_from or args.site / PAGE).read_text(encoding="utf-8")
    (args.site / PAGE).write_text(fill_page(page, read), encoding="utf-8")
    read[PAGE] = facts(args.site / PAGE)
    manifest = {"files": {name: read[name] for name in args.files},
                "onDemand": {name: read[name] for name in args.on_demand}}
    (args.site / MANIFEST).write_text(json.dumps(manifest, indent=1) + "\n", encoding="utf-8")

    template = args.worker.read_text(encoding="utf-8")
    files = {"./": read[PAGE]["integrity"], **integrities(manifest["files"])}
    on_demand = integrities(manifest["onDemand"])
    build = hashlib.sha256(json.dumps([template, files, on_demand], sort_keys=True).encode()).hexdigest()[:16]
    worker = (template.replace("@RUKATTO_FILES@", json.dumps(files)[1:-1])
                      .replace("@RUKATTO_ON_DEMAND@", json.dumps(on_demand)[1:-1])
                      .replace("@RUKATTO_FILES_HASH@", build))
    (args.site / "sw.js").write_text(worker, encoding="utf-8")


if __name__ == "__main__":
    main()
