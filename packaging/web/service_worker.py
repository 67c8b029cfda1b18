#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""Build tool: writes the site's service worker from its template.

    service_worker.py SITE TEMPLATE FILE... [--on-demand FILE...]

Each FILE of the site folder SITE goes into the worker with its SHA-256 in
the form a fetch's integrity check takes, and "./" (the folder's own page)
with index.html's: the files it keeps as it installs, then those after
--on-demand, which it keeps once the page asks for them. A hash over them all and
the template names the worker's cache, so any change of a file or of the
worker gives a new name.
"""
import argparse
import base64
import hashlib
import json
from pathlib import Path


def integrity(site, names):
    """Each file's SHA-256 as a fetch's integrity check takes it."""
    return {name: "sha256-" + base64.b64encode(hashlib.sha256((site / name).read_bytes()).digest()).decode()
            for name in names}


def main():
    parser = argparse.ArgumentParser(description="Writes the site's service worker from its template.")
    parser.add_argument("site", type=Path, help="the site's folder, where sw.js goes")
    parser.add_argument("template", type=Path, help="sw.js.in")
    parser.add_argument("files", nargs="+", help="the files the worker keeps as it installs, index.html among them")
    parser.add_argument("--on-demand", nargs="*", default=[], help="the files it keeps once the page asks for them")
    args = parser.parse_args()
    files = integrity(args.site, args.files)
    files = {"./": files["index.html"], **files}
    on_demand = integrity(args.site, args.on_demand)
    text = args.template.read_text(encoding="utf-8")
    build = hashlib.sha256(json.dumps([text, files, on_demand], sort_keys=True).encode()).hexdigest()[:16]
    out = (text.replace("@RUKATTO_FILES@", json.dumps(files)[1:-1])
               .replace("@RUKATTO_ON_DEMAND@", json.dumps(on_demand)[1:-1])
               .replace("@RUKATTO_FILES_HASH@", build))
    (args.site / "sw.js").write_text(out, encoding="utf-8")


if __name__ == "__main__":
    main()
