# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""defer_tables.py on two small modules made here: a table moves into the
second part whole, and stays where the first part can reach it."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import defer_tables as dt  # noqa: E402

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "defer_tables.py")
TABLE = 0x410 + 16  # the table, 80 bytes after 16 that stay
KEPT = b"kept" * 4
TABLE_BYTES = bytes(range(1, 81))


def section(sid, body):
    return bytes([sid]) + dt.enc_uleb(len(body)) + body


def vec(items):
    return dt.enc_uleb(len(items)) + b"".join(items)


def function(code):
    body = b"\0" + code + b"\x0b"
    return dt.enc_uleb(len(body)) + body


def primary(address, pointer=0):
    """A first part whose one function names address, with three data
    segments: 16 bytes, the table, and a word that holds pointer."""
    code = b"\x41" + dt.enc_sleb(address) + b"\x1a"
    segs = [(0x410, KEPT), (TABLE, TABLE_BYTES), (TABLE + 80, pointer.to_bytes(4, "little"))]
    return b"\0asm\1\0\0\0" + b"".join([
        section(1, vec([b"\x60\0\0"])),
        section(3, vec([b"\0"])),
        section(5, vec([b"\0\1"])),
        section(12, dt.enc_uleb(len(segs))),
        section(10, vec([function(code)])),
        section(11, dt.encode_segments(segs)),
    ])


def deferred():
    memory = b"\7primary\1m\2\0\1"  # the first part's memory, imported
    return b"\0asm\1\0\0\0" + b"".join([
        section(1, vec([b"\x60\0\0"])),
        section(2, vec([memory])),
        section(3, vec([b"\0"])),
        section(10, vec([function(b"")])),
    ])


MAP = f"""    Addr      Off     Size Out     In      Symbol
       -   50e118      100 DATA
     410   50e119       10         /qt/lib/libQt6Core.a(kept.cpp.o):(.rodata._ZL4kept)
     410   50e119       10                 kept
     {TABLE:x}   50e129       50         /qt/lib/libQt6Core.a(names.cpp.o):(.rodata._ZL5names)
     {TABLE:x}   50e129       50                 names
"""


class DeferTables(unittest.TestCase):
    def run_tool(self, first, tables="names.cpp.o:_ZL5names\n"):
        folder = tempfile.mkdtemp()
        paths = {name: os.path.join(folder, name) for name in ("map", "tables", "first.wasm", "second.wasm")}
        for name, content in (("map", MAP.encode()), ("tables", tables.encode()),
                              ("first.wasm", first), ("second.wasm", deferred())):
            with open(paths[name], "wb") as f:
                f.write(content)
        done = subprocess.run([sys.executable, TOOL, paths["map"], paths["tables"], paths["first.wasm"],
                               paths["second.wasm"]], capture_output=True, text=True)
        with open(paths["first.wasm"], "rb") as f:
            first_after = f.read()
        with open(paths["second.wasm"], "rb") as f:
            second_after = f.read()
        return done, first_after, second_after

    @staticmethod
    def segments(module):
        secs = dt.sections(module)
        body = next((b for sid, b in secs if sid == 11), None)
        return [] if body is None else dt.data_segments(body)

    def test_table_moves_whole(self):
        first = primary(0x410)
        done, first_after, second_after = self.run_tool(first)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.segments(first_after), [(0x410, KEPT), (TABLE + 80, bytes(4))])
        self.assertEqual(self.segments(second_after), [(TABLE, TABLE_BYTES)])
        # The data count follows the segments it counts.
        count = next(b for sid, b in dt.sections(first_after) if sid == 12)
        self.assertEqual(dt.uleb(count, 0)[0], 2)

    def test_table_the_first_part_reaches_stays(self):
        for name, first in (("code naming its start", primary(TABLE)),
                            ("code naming an entry near its start", primary(TABLE + 40)),
                            ("data pointing to it", primary(0x410, pointer=TABLE))):
            with self.subTest(name):
                done, first_after, second_after = self.run_tool(first)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("names.cpp.o:_ZL5names", done.stderr)
                self.assertEqual(first_after, first)
                self.assertEqual(self.segments(second_after), [])

    def test_table_not_in_the_link(self):
        done, first_after, _ = self.run_tool(primary(0x410), tables="gone.cpp.o:_ZL4gone\n")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("gone.cpp.o:_ZL4gone", done.stderr)


if __name__ == "__main__":
    unittest.main()
