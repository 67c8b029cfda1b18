#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Build step: joins the page's script, ES modules by job in
packaging/web/page/, into the one classic script the page loads (page.js):
a module the page loaded as a module would ask for each of its imports,
and a first visit would wait a round trip for each level of them.

    join_page.py ENTRY.mjs OUT.js

The page's other script, mirror.js, a classic script that imports nothing,
is written out the same way, without its comment lines.

Each module comes once, after the modules it imports, the entry last, all
in one function's scope: its import lines go, and "export " before its
declarations. The modules' comments stay in the sources (each opens with
what it does and what it needs): the whole lines of comment and the blank
lines are left out of page.js, which every first visit downloads. The same
modules give the same page.js.

It takes the modules' forms that it can join without parsing JavaScript,
and stops on any other: an import on one line, of names ({ a, b }, no
"as") from a module beside it ("./name.mjs"); exports of declarations
only; no template text over several lines (a line of it could be taken for
a comment); no name declared at the top of two modules (one scope would
refuse it).
"""
import re
import sys
from pathlib import Path

IMPORT = re.compile(r'^import \{ ([\w$]+(?:, [\w$]+)*) \} from "\./([\w.-]+\.mjs)";$')
EXPORT = re.compile(r"^export (?:async )?(?:function\*? |const |let |class )([\w$]+)")
DECLARED = re.compile(r"^(?:export )?(?:async )?(?:function\*? |const |let |var |class )([\w$]+)")

HEADER = """\
{licence}
// Joined at build time from {source} (join_page.py),
// where its comments are.
(() => {{
"use strict";
"""
FOOTER = "})();\n"


def fail(where, what):
    sys.exit(f"join_page.py: {where}: {what}")


def read(path):
    """A module's imports, as (names, file), its exports and its body."""
    imports, exports, body = [], set(), []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path.name}:{number}"
        stripped = line.strip()
        # The joined script's own scope is strict already.
        if stripped.startswith("//") or stripped == '"use strict";':
            continue
        if line.count("`") % 2:
            fail(where, "template text over several lines")
        if line.startswith("import"):
            found = IMPORT.match(line)
            if not found:
                fail(where, 'an import other than `import { a, b } from "./name.mjs";`')
            imports.append((found[1].split(", "), found[2]))
            continue
        if line.startswith("export"):
            found = EXPORT.match(line)
            if not found:
                fail(where, "an export other than of a declaration")
            exports.add(found[1])
            line = line[len("export "):]
        if stripped:
            body.append((where, line))
    return imports, exports, body


def join(entry):
    folder = entry.parent
    modules, order = {}, []

    def visit(name, chain):
        if name in chain:
            fail(name, "imports itself through " + " -> ".join(chain + [name]))
        if name in modules:
            return
        path = folder / name
        if not path.is_file():
            fail(chain[-1] if chain else name, f"no module {name} beside it")
        modules[name] = read(path)
        for names, imported in modules[name][0]:
            visit(imported, chain + [name])
            missing = set(names) - modules[imported][1]
            if missing:
                fail(name, f"{imported} exports no {', '.join(sorted(missing))}")
        order.append(name)

    visit(entry.name, [])
    declared, lines = {}, []
    for name in order:
        for where, line in modules[name][2]:
            found = DECLARED.match(line)
            if found:
                if found[1] in declared:
                    fail(where, f"{found[1]} is declared at the top of {declared[found[1]]} too")
                declared[found[1]] = where
            lines.append(line)
    here = Path(__file__).resolve().parent
    source = entry.resolve()
    source = f"packaging/web/{source.relative_to(here)}" if source.is_relative_to(here) else entry.name
    # The entry's own licence lines, as REUSE reads them.
    licence = [line for line in entry.read_text(encoding="utf-8").splitlines()[:5] if line.startswith("// SPDX-")]
    if not licence:
        fail(entry.name, "no SPDX lines at its top")
    return HEADER.format(source=source, licence="\n".join(licence)) + "\n".join(lines) + "\n" + FOOTER


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    entry, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.write_text(join(entry), encoding="utf-8")


if __name__ == "__main__":
    main()
