#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Check of SPDX 2.3 documents (JSON), for the fields SPDX 2.3 requires
and for what ties them together.

    check_spdx.py DOCUMENT.spdx.json...

The document: spdxVersion SPDX-2.3, dataLicense CC0-1.0, SPDXID
SPDXRef-DOCUMENT, a name, a documentNamespace URI without "#", creationInfo
with a created time (YYYY-MM-DDThh:mm:ssZ) and creators of the three kinds
SPDX knows. Each package: name, an SPDXID unique in the document,
downloadLocation, filesAnalyzed, licenseConcluded and licenseDeclared as
licence expressions, copyrightText and versionInfo. Every LicenseRef- used is
defined in hasExtractedLicensingInfos. Relationships name elements of the
document, one DESCRIBES from the document, and every package but the one
described is CONTAINed by another.
"""
import json
import re
import sys

ID = re.compile(r"^SPDXRef-[A-Za-z0-9.-]+$")
CREATED = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
LICENCE_ID = re.compile(r"^(LicenseRef-[A-Za-z0-9.-]+|[A-Za-z0-9][A-Za-z0-9.+-]*)$")
RELATIONSHIPS = {"DESCRIBES", "CONTAINS", "CONTAINED_BY", "DEPENDS_ON", "GENERATED_FROM", "PATCH_APPLIED"}


def expression_problems(text):
    """A licence expression: ids joined by AND, OR and WITH, in parentheses."""
    if text in ("NOASSERTION", "NONE"):
        return []
    tokens = re.findall(r"\(|\)|[^\s()]+", text)
    depth, expect_id, problems = 0, True, []
    for token in tokens:
        if token == "(":
            depth += 1
            if not expect_id:
                problems.append("'(' after an id")
        elif token == ")":
            depth -= 1
            if expect_id or depth < 0:
                problems.append("')' misplaced")
        elif token in ("AND", "OR", "WITH"):
            if expect_id:
                problems.append(f"{token} where an id belongs")
            expect_id = True
        else:
            if not expect_id or not LICENCE_ID.match(token) or token.lower() in ("and", "or", "with"):
                problems.append(f"{token!r} is no licence id here")
            expect_id = False
    if depth != 0 or expect_id:
        problems.append("unbalanced or unfinished")
    return [f"{text!r}: {p}" for p in problems]


def check(doc):
    problems = []
    need = lambda cond, what: cond or problems.append(what)
    need(doc.get("spdxVersion") == "SPDX-2.3", "spdxVersion is not SPDX-2.3")
    need(doc.get("dataLicense") == "CC0-1.0", "dataLicense is not CC0-1.0")
    need(doc.get("SPDXID") == "SPDXRef-DOCUMENT", "SPDXID is not SPDXRef-DOCUMENT")
    need(isinstance(doc.get("name"), str) and doc["name"], "no name")
    ns = doc.get("documentNamespace", "")
    need(re.match(r"^[a-z][a-z0-9+.-]*://\S+$", ns) and "#" not in ns, f"documentNamespace {ns!r} is no URI")
    info = doc.get("creationInfo", {})
    need(CREATED.match(info.get("created", "")), f"creationInfo.created {info.get('created')!r}")
    creators = info.get("creators", [])
    need(creators and all(re.match(r"^(Person|Organization|Tool): \S", c) for c in creators),
         f"creationInfo.creators {creators!r}")
    ids = {"SPDXRef-DOCUMENT"}
    refs = set()
    for p in doc.get("packages", []):
        name = p.get("name", "?")
        for field in ("name", "SPDXID", "downloadLocation", "filesAnalyzed", "licenseConcluded", "licenseDeclared",
                      "copyrightText", "versionInfo"):
            need(field in p and p[field] != "", f"package {name}: no {field}")
        need(ID.match(p.get("SPDXID", "")), f"package {name}: SPDXID {p.get('SPDXID')!r}")
        need(p.get("SPDXID") not in ids, f"package {name}: SPDXID {p.get('SPDXID')} twice")
        ids.add(p.get("SPDXID"))
        need(isinstance(p.get("filesAnalyzed"), bool), f"package {name}: filesAnalyzed is not a boolean")
        location = p.get("downloadLocation", "")
        need(location in ("NONE", "NOASSERTION") or re.match(r"^(https?|git\+\S+)://", location),
             f"package {name}: downloadLocation {location!r}")
        for field in ("licenseConcluded", "licenseDeclared"):
            problems += [f"package {name}: {field} {p}" for p in expression_problems(p.get(field, ""))]
            refs |= set(re.findall(r"LicenseRef-[A-Za-z0-9.-]+", p.get(field, "")))
    need(len(doc.get("packages", [])) > 1, "fewer than two packages")
    defined = {e.get("licenseId") for e in doc.get("hasExtractedLicensingInfos", [])
               if e.get("extractedText") and e.get("name")}
    for ref in sorted(refs - defined):
        problems.append(f"{ref} is used and not defined")
    described, contained = [], set()
    for r in doc.get("relationships", []):
        a, kind, b = r.get("spdxElementId"), r.get("relationshipType"), r.get("relatedSpdxElement")
        need(a in ids and b in ids, f"relationship {a} {kind} {b} names an element not in the document")
        need(kind in RELATIONSHIPS, f"relationship type {kind}")
        if kind == "DESCRIBES" and a == "SPDXRef-DOCUMENT":
            described.append(b)
        if kind == "CONTAINS":
            contained.add(b)
    need(len(described) == 1, f"the document DESCRIBES {described}")
    for p in doc.get("packages", []):
        need(p.get("SPDXID") in described or p.get("SPDXID") in contained,
             f"package {p.get('name')} is in nothing the document describes")
    return problems


def main():
    failed = False
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        problems = check(doc)
        for problem in problems:
            print(f"{path}: {problem}", file=sys.stderr)
        failed |= bool(problems)
        if not problems:
            print(f"   {path}: SPDX 2.3, {len(doc['packages'])} packages")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
