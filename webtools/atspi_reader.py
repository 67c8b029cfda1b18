# SPDX-FileCopyrightText: 2027 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a browser's page over AT-SPI, as Orca reads it, for the browser test
(checks.mjs). Runs on the D-Bus session the browser was started on.

    atspi_reader.py tree TITLE
        the page whose document is named TITLE, as JSON: each object under
        the document once, in the order a reader's walk meets them
    atspi_reader.py press TITLE ROLE NAME SECONDS
        does the first action of the object of ROLE and NAME through AT-SPI's
        Action interface, then for SECONDS takes what the page's live regions
        say (text inserted into an object whose "live" is polite or
        assertive), as JSON

A walk skips an object it has met already (by bus name and object path): in
WebKitGTK 2.50 a walk from the browser's window meets some of the page's
objects again at the same path (15 of them on the window's page), and a
reader would say them twice."""
import json
import sys
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

# The roles a check reads, by value: at-spi2-core names them differently in
# its versions.
ROLES = {
    pyatspi.ROLE_DOCUMENT_WEB: "document",
    pyatspi.ROLE_PUSH_BUTTON: "button",
    pyatspi.ROLE_TOGGLE_BUTTON: "toggle button",
    pyatspi.ROLE_SLIDER: "slider",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_LABEL: "label",
    pyatspi.ROLE_STATIC: "static",
    pyatspi.ROLE_SECTION: "section",
    pyatspi.ROLE_PARAGRAPH: "paragraph",
    pyatspi.ROLE_PANEL: "panel",
    pyatspi.ROLE_GROUPING: "group",
    pyatspi.ROLE_FILLER: "filler",
    pyatspi.ROLE_TEXT: "text",
    pyatspi.ROLE_ALERT: "alert",
    pyatspi.ROLE_DIALOG: "dialog",
    pyatspi.ROLE_EMBEDDED: "embedded",
    pyatspi.ROLE_PROGRESS_BAR: "progress bar",
    pyatspi.ROLE_IMAGE: "image",
    pyatspi.ROLE_CANVAS: "canvas",
    pyatspi.ROLE_APPLICATION: "application",
}
STATES = {
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_VISIBLE: "visible",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_PRESSED: "pressed",
}
# U+FFFC stands in a text for each child object.
OBJECT = "\ufffc"


def key(acc):
    return (acc.app.bus_name if acc.app else "", acc.path)


def children(acc):
    try:
        return [c for c in acc if c is not None]
    except GLib.Error:
        return []


def walk(acc, seen, depth=0):
    """acc and what lies under it, each object once, in document order."""
    if key(acc) in seen or depth > 60:
        return
    seen.add(key(acc))
    yield acc
    for child in children(acc):
        yield from walk(child, seen, depth + 1)


def find_document(title, timeout=20):
    end = time.monotonic() + timeout
    while True:
        seen = set()
        for app in children(pyatspi.Registry.getDesktop(0)):
            for acc in walk(app, seen):
                if acc.getRole() == pyatspi.ROLE_DOCUMENT_WEB and acc.name == title:
                    return acc
        if time.monotonic() > end:
            sys.exit(f"no document {title!r} on the accessibility bus")
        time.sleep(0.2)


def text_of(acc):
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None


def action_count(acc):
    try:
        return acc.queryAction().nActions
    except NotImplementedError:
        return 0


def node(acc):
    states = acc.getState()
    found = {
        "role": ROLES.get(acc.getRole(), acc.getRoleName()),
        "name": acc.name,
        "description": acc.description,
        "states": [name for state, name in STATES.items() if states.contains(state)],
        "path": acc.path,
        "children": acc.childCount,
    }
    attributes = dict(a.split(":", 1) for a in acc.getAttributes() if ":" in a)
    if attributes.get("live") in ("polite", "assertive"):
        found["live"] = attributes["live"]
    text = text_of(acc)
    if text is not None:
        found["text"] = text.replace(OBJECT, "").strip()
    try:
        value = acc.queryValue()
        found["value"] = value.currentValue
        found["min"] = value.minimumValue
        found["max"] = value.maximumValue
        found["step"] = value.minimumIncrement
    except NotImplementedError:
        pass
    else:
        # What a reader says of the value: its text where the browser gives
        # one, in AT-SPI 2.46's Value.Text or, as WebKitGTK 2.50 does, in the
        # "valuetext" attribute that Orca reads on web pages.
        text = None
        try:
            text = Atspi.Value.get_text(acc)
        except (AttributeError, GLib.Error):
            pass
        found["valueText"] = text or attributes.get("valuetext")
    try:
        action = acc.queryAction()
        found["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    return found


def tree(title):
    document = find_document(title)
    seen = set()
    # How many times a plain walk (one that does not skip what it has met)
    # meets an object again: the test says so, the walk above never does.
    met, again = set(), 0

    def count(acc, depth=0):
        nonlocal again
        if depth > 60:
            return
        if key(acc) in met:
            again += 1
            return
        met.add(key(acc))
        for child in children(acc):
            count(child, depth + 1)

    count(document)
    return {"nodes": [node(acc) for acc in walk(document, seen)][1:], "document": document.name, "metAgain": again}


def press(title, role, name, seconds):
    document = find_document(title)
    # A browser may fill in its objects' names and actions a moment after
    # they are first asked for (Firefox does): looked for again for a few
    # seconds.
    end = time.monotonic() + 5
    while True:
        target = next((acc for acc in walk(document, set())
                       if ROLES.get(acc.getRole(), acc.getRoleName()) == role and acc.name == name
                       and action_count(acc)), None)
        if target is not None:
            break
        if time.monotonic() > end:
            return {"pressed": False}
        time.sleep(0.1)
    heard = []

    def listener(event):
        try:
            attributes = dict(a.split(":", 1) for a in event.source.getAttributes() if ":" in a)
        except GLib.Error:
            return
        if attributes.get("live") in ("polite", "assertive") or attributes.get("container-live") in ("polite", "assertive"):
            inserted = str(event.any_data or "").replace(OBJECT, "").strip()
            if inserted:
                heard.append(inserted)

    def pump(seconds):
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not context.iteration(False):
                time.sleep(0.01)

    pyatspi.Registry.registerEventListener(listener, "object:text-changed:insert")
    # The browser learns of a new listener through the registry: a moment
    # before it sends what it hears.
    pump(0.3)
    action = target.queryAction()
    action.doAction(0)
    pump(seconds)
    pyatspi.Registry.deregisterEventListener(listener, "object:text-changed:insert")
    return {"pressed": True, "action": action.getName(0), "heard": heard}


def main():
    command, title, *rest = sys.argv[1:]
    if command == "tree":
        result = tree(title)
    elif command == "press":
        role, name, seconds = rest
        result = press(title, role, name, float(seconds))
    else:
        sys.exit("no command " + command)
    print(json.dumps(result, ensure_ascii=False))


main()
