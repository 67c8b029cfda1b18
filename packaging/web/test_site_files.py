# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""site_files.py on a small site made here: the manifest, the page and the
worker name each file's size and hash as the file is; run again on a copy
whose files changed, it brings all three up to date; and a page naming a
file the site does not have stops the build."""

import base64
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

here = Path(os.path.dirname(os.path.abspath(__file__)))

PAGE = """<!doctype html>
<link rel="preload" href="a.js" as="script" data-file="a.js" integrity="" data-size="">
<script src="page.js" data-files='{"b.wasm":{},"c.png":{"upTo":null}}'></script>
"""
WORKER = "const files = {@RUKATTO_FILES@};\nconst onDemand = {@RUKATTO_ON_DEMAND@};\nconst cache = \"@RUKATTO_FILES_HASH@\";\n"


def integrity(data):
    return "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()


class SiteFiles(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.site = Path(self.folder.name)
        (self.site / "sw.js.in").write_text(WORKER, encoding="utf-8")
        (self.site / "template.html").write_text(PAGE, encoding="utf-8")
        for name, data in {"a.js": b"script", "b.wasm": b"\0asm", "c.png": b"png", "d.ttf": b"font"}.items():
            (self.site / name).write_bytes(data)

    def tearDown(self):
        self.folder.cleanup()

    def run_tool(self, *page_from):
        return subprocess.run([sys.executable, str(here / "site_files.py"), str(self.site), str(self.site / "sw.js.in"),
                               "index.html", "a.js", "b.wasm", "c.png", "--on-demand", "d.ttf", *page_from],
                              capture_output=True, text=True)

    def laid_out(self, *page_from):
        done = self.run_tool(*page_from)
        self.assertEqual(done.returncode, 0, done.stderr)
        manifest = json.loads((self.site / "site-files.json").read_text(encoding="utf-8"))
        return manifest, (self.site / "index.html").read_text(encoding="utf-8"), (self.site / "sw.js").read_text(encoding="utf-8")

    def test_the_page_the_manifest_and_the_worker_name_each_file_as_it_is(self):
        manifest, page, worker = self.laid_out("--page-from", str(self.site / "template.html"))
        for name in ["a.js", "b.wasm", "c.png", "index.html", "d.ttf"]:
            data = (self.site / name).read_bytes()
            part = "onDemand" if name == "d.ttf" else "files"
            self.assertEqual(manifest[part][name], {"size": len(data), "integrity": integrity(data)})
        self.assertEqual(list(manifest["files"]), ["index.html", "a.js", "b.wasm", "c.png"])
        script = (self.site / "a.js").read_bytes()
        self.assertIn(f'href="a.js?{hashlib.sha256(script).hexdigest()[:16]}"', page)
        self.assertIn(f'integrity="{integrity(script)}" data-size="6"', page)
        self.assertIn("data-files='" + json.dumps({"b.wasm": manifest["files"]["b.wasm"],
                                                   "c.png": {**manifest["files"]["c.png"], "upTo": None}},
                                                  separators=(",", ":")) + "'", page)
        files = json.loads("{" + worker.split("{", 1)[1].split("}", 1)[0] + "}")
        self.assertEqual(files["./"], manifest["files"]["index.html"]["integrity"])
        self.assertEqual(files["a.js"], integrity(script))
        self.assertIn(f'"d.ttf": "{integrity(b"font")}"', worker)

    def test_run_again_on_a_changed_copy_it_brings_every_fact_up_to_date(self):
        _, built_page, built_worker = self.laid_out("--page-from", str(self.site / "template.html"))
        # Filling a filled page changes nothing.
        self.assertEqual(self.laid_out()[1:], (built_page, built_worker))
        (self.site / "a.js").write_bytes(b"script, changed")
        (self.site / "index.html").write_text(built_page.replace("<!doctype html>\n", "<!doctype html>\n<!-- a -->\n"),
                                              encoding="utf-8")
        manifest, page, worker = self.laid_out()
        changed = integrity(b"script, changed")
        self.assertIn(f'integrity="{changed}" data-size="15"', page)
        self.assertIn(f'href="a.js?{hashlib.sha256(b"script, changed").hexdigest()[:16]}"', page)
        self.assertIn("<!-- a -->", page)
        self.assertEqual(manifest["files"]["a.js"]["integrity"], changed)
        self.assertEqual(manifest["files"]["index.html"]["integrity"], integrity(page.encode()))
        self.assertIn(f'"a.js": "{changed}"', worker)
        self.assertNotEqual(worker.rsplit('"', 2)[1], built_worker.rsplit('"', 2)[1], "the cache keeps its name")

    def test_a_page_that_names_what_the_site_does_not_have_stops_the_build(self):
        for page, said in [
            (PAGE.replace('"c.png"', '"gone.png"'), "names gone.png, which is not among"),
            (PAGE.replace('data-file="a.js"', 'data-file="gone.js"'), "names gone.js"),
            (PAGE.replace(' integrity=""', ""), "has no one integrity"),
        ]:
            with self.subTest(said):
                (self.site / "template.html").write_text(page, encoding="utf-8")
                done = self.run_tool("--page-from", str(self.site / "template.html"))
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(said, done.stderr)


if __name__ == "__main__":
    unittest.main()
