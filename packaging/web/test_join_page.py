# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""join_page.py on small modules made here: each comes once, after what it
imports, without its imports, exports and comment lines; and what one scope
could not hold as the modules meant it stops the join."""

import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import join_page  # noqa: E402


# A module's licence lines, split so that REUSE does not take them for this file's.
LICENCE = "// SPDX" "-FileCopyrightText: 2027 Someone\n// SPDX" "-License-Identifier: CC0-1.0\n"


class JoinPage(unittest.TestCase):
    def joined(self, modules):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in modules.items():
                Path(folder, name).write_text(text, encoding="utf-8")
            return join_page.join(Path(folder, "main.mjs"))

    def refused(self, modules):
        with self.assertRaises(SystemExit) as stop:
            self.joined(modules)
        return str(stop.exception.code)

    def test_each_module_once_after_what_it_imports(self):
        page = self.joined({
            "main.mjs": LICENCE + '// The entry.\nimport { a } from "./a.mjs";\nimport { b } from "./b.mjs";\n\nmain(a, b);\n',
            "a.mjs": 'import { b } from "./b.mjs";\n// a needs b.\nexport const a = b + 1;\n',
            "b.mjs": "export function b() {\n  // inside\n  return `x ${1}`; // kept\n}\n",
        })
        body = page.split('"use strict";\n', 1)[1]
        self.assertEqual(body, 'function b() {\n  return `x ${1}`; // kept\n}\nconst a = b + 1;\nmain(a, b);\n})();\n')
        # The entry's licence lines head the joined script.
        self.assertTrue(page.startswith(LICENCE))

    def test_what_one_scope_cannot_hold_stops_the_join(self):
        for modules, said in [
            ({"main.mjs": 'import { a } from "./a.mjs";\nconst x = 1;\n', "a.mjs": "export const a = 1;\nconst x = 2;\n"},
             "x is declared at the top of a.mjs:2 too"),
            ({"main.mjs": 'import { c } from "./a.mjs";\n', "a.mjs": "export const a = 1;\n"}, "a.mjs exports no c"),
            ({"main.mjs": 'import { a } from "./a.mjs";\n', "a.mjs": 'import { m } from "./main.mjs";\nexport const a = 1;\n'},
             "imports itself"),
            ({"main.mjs": 'import { a } from "./gone.mjs";\n'}, "no module gone.mjs"),
            ({"main.mjs": 'import { a as b } from "./a.mjs";\n', "a.mjs": "export const a = 1;\n"}, "an import other than"),
            ({"main.mjs": "export default 1;\n"}, "an export other than of a declaration"),
            ({"main.mjs": "const t = `one\n// two\n`;\n"}, "template text over several lines"),
            ({"main.mjs": "const a = 1;\n"}, "no SPDX lines at its top"),
        ]:
            with self.subTest(said):
                self.assertIn(said, self.refused(modules))


if __name__ == "__main__":
    unittest.main()
