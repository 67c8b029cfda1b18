# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the running program over AT-SPI, as a screen reader does, steps the
signal through its six phases with the "★" button's own action, and checks
what a reader finds and hears at each step, what the keyboard focus meets as
Tab moves it, and which controls are said to show, from reader.table (which
the Windows check, uia_check.cpp, reads too) and what only AT-SPI gives
besides: the sliders' values and steps, and the name-changed events."""
import os
import subprocess
import sys
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

failures = []

# The table's types as AT-SPI's roles.
TYPES = {
    "text": pyatspi.ROLE_LABEL,
    "button": pyatspi.ROLE_PUSH_BUTTON,
    "group": pyatspi.ROLE_PANEL,
    "checkbox": pyatspi.ROLE_CHECK_BOX,
    "slider": pyatspi.ROLE_SLIDER,
}


def read_table(path):
    """reader.table's lines as lists of fields, by kind."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            kind, *fields = line.split("\t")
            table.setdefault(kind, []).append(fields)
    return table


def check(what, actual, expected):
    if actual != expected:
        failures.append(f"{what}:\n    got      {actual!r}\n    expected {expected!r}")


def pump(seconds):
    """Lets events come in for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def pump_until(done, timeout=10):
    context = GLib.MainContext.default()
    end = time.monotonic() + timeout
    while time.monotonic() < end and not done():
        if not context.iteration(False):
            time.sleep(0.01)
    return done()


def find_application(name):
    found = []

    def look():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                found.append(app)
                return True
        return False

    if not pump_until(look, 30):
        sys.exit(f"no application {name!r} on the accessibility bus")
    return found[0]


# The roles the window's parts take, by value: the names at-spi2-core gives
# them change between its versions ("push button" became "button").
ROLES = {
    pyatspi.ROLE_FRAME: "frame",
    pyatspi.ROLE_LABEL: "label",
    pyatspi.ROLE_PUSH_BUTTON: "push button",
    pyatspi.ROLE_PANEL: "panel",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_SLIDER: "slider",
}


def said(acc):
    """What a reader says of an object: its role, name and description."""
    role = acc.getRole()
    parts = [ROLES.get(role, f"<{acc.getRoleName()}>"), acc.name]
    if acc.description:
        parts.append(acc.description)
    return " ".join(p for p in parts if p)


def tree(acc, depth=0):
    lines = []
    for child in acc:
        states = child.getState()
        flags = " (not showing)" if not states.contains(pyatspi.STATE_SHOWING) else ""
        value = ""
        try:
            value = f" value {child.queryValue().currentValue:g}"
        except NotImplementedError:
            pass
        lines.append("  " * depth + said(child) + value + flags)
        lines.extend(tree(child, depth + 1))
    return lines


def press(button):
    button.queryAction().doAction(0)


def start(path):
    """Starts the program; once more if the X server was not ready for it."""
    for attempt in range(3):
        program = subprocess.Popen([path])
        try:
            program.wait(2)
        except subprocess.TimeoutExpired:
            return program
        print(f"the program ended at once ({program.returncode}); starting it again", file=sys.stderr)
        time.sleep(1)
    sys.exit("the program does not start")


def showing(acc):
    """What the program says of acc being on screen: SHOWING and VISIBLE, which
    Qt sets together; read anew, not from libatspi's cache."""
    acc.clearCache()
    states = acc.getState()
    return states.contains(pyatspi.STATE_SHOWING), states.contains(pyatspi.STATE_VISIBLE)


def check_offscreen(frame, table, column, when):
    children = {(c.getRole(), c.name): c for c in frame}
    for kind, name, *offscreen in table["offscreen"]:
        expected = offscreen[column] == "no"
        child = children.get((TYPES[kind], name))
        if child is None:
            failures.append(f"no {kind} {name!r} {when}")
            continue
        check(f"{name!r} showing and visible {when}", showing(child), (expected, expected))


def nameless(acc, path=""):
    """The objects below acc that show but have no name."""
    found = []
    for child in acc:
        here = f"{path}/{child.getRoleName()}"
        if child.getState().contains(pyatspi.STATE_SHOWING) and not child.name:
            found.append(here)
        found.extend(nameless(child, here))
    return found


def press_tab():
    # Tab's key code on Xvfb's default keymap.
    pyatspi.Registry.generateKeyboardEvent(23, None, pyatspi.KEY_PRESSRELEASE)


def main():
    table = read_table(os.path.join(os.path.dirname(os.path.abspath(__file__)), "reader.table"))
    program = start(sys.argv[1])
    try:
        app = find_application("rukatto")
        if not pump_until(lambda: len([c for c in app if c.getRole() == pyatspi.ROLE_FRAME]) == 1):
            sys.exit("the window is not a frame: " + ", ".join(said(c) for c in app))
        frame = [c for c in app if c.getRole() == pyatspi.ROLE_FRAME][0]
        print("The tree as a reader finds it:")
        print(said(frame))
        lines = tree(frame, 1)
        print("\n".join(lines))

        [(window_name, _automation_id)] = table["window"]
        check("window", said(frame), "frame " + window_name)
        check("the window's children", [(ROLES.get(c.getRole(), c.getRoleName()), c.name, c.description) for c in frame],
              [(ROLES[TYPES[t]], name, description) for t, name, description in table["child"]])
        sliders = [c for c in frame[10] if c.getRole() == pyatspi.ROLE_SLIDER]
        check("the sliders", [[s.name, s.description] for s in sliders], table["slider"])
        # Only AT-SPI gives the value and the step of a reader's move (one of
        # what the value label shows); Wine's UI Automation has no RangeValue.
        check("the sliders' values", [f"{s.queryValue().currentValue:g} step {s.queryValue().minimumIncrement:g}"
                                      for s in sliders], ["10 step 1", "3 step 0.1", "0.5 step 0.1"])
        check_offscreen(frame, table, 0, "while the window is collapsed")
        check("objects that show without a name (collapsed)", nameless(frame), [])

        heard = []
        focused = []

        def listener(event):
            if event.type.startswith("object:property-change:accessible-name"):
                heard.append(event.source.name)
            elif event.type.startswith("object:property-change:accessible-description"):
                heard.append(event.source.description)
            elif event.type.startswith("object:state-changed:focused") and event.detail1:
                focused.append(event.source.name)

        pyatspi.Registry.registerEventListener(
            listener, "object:property-change:accessible-name", "object:property-change:accessible-description",
            "object:state-changed:focused")
        pump(0.5)

        buttons = {c.name: c for c in frame if c.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        print("\nWhat a reader hears at each press:")
        before = [c.name for c in frame][:5]
        for button, *after in table["step"]:
            if button not in buttons:
                failures.append(f"no button {button!r} to press")
                break
            expected = [name for old, name in zip(before, after) if old != name]
            heard.clear()
            press(buttons[button])
            pump_until(lambda: len(heard) >= len(expected))
            if any("てんめつ" in name for name in expected):
                # A blink tick every half second: the reader hears none of them.
                pump(1.6)
            else:
                pump(0.2)
            print(f"  {button.strip()}: {' / '.join(heard)}")
            check(f"heard at {button!r} towards {after}", heard, expected)
            check(f"read after {button!r}", [c.name for c in frame][:5], after)
            before = after

        # The keyboard's way through the window, from the last button pressed;
        # the settings lie outside the collapsed window and Tab still reaches
        # them.
        # A click on the placard first, as a person's would, makes the window
        # active: Xvfb has no window manager to do it.
        placard = frame[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(placard.x + placard.width // 2, placard.y + placard.height // 2, "b1c")
        last = buttons[table["step"][-1][0]]
        pump_until(lambda: frame.getState().contains(pyatspi.STATE_ACTIVE))
        last.queryComponent().grabFocus()
        pump_until(lambda: focused and focused[-1] == last.name)
        print("\nWhere Tab moves the focus:")
        for (expected,) in table["focus"]:
            focused.clear()
            press_tab()
            pump_until(lambda: bool(focused), 5)
            print(f"  {focused[-1] if focused else '(nothing)'}")
            check("focus after Tab", focused[-1:], [expected])

        press(buttons["せってい"])
        pump_until(lambda: all(showing(c)[0] for c in frame))
        check_offscreen(frame, table, 1, "once the window is widened")
        check("objects that show without a name (widened)", nameless(frame), [])
    finally:
        program.terminate()
        program.wait(10)

    if failures:
        print("\nFAILED:\n" + "\n".join(failures))
        sys.exit(1)
    print("\nAll checks passed.")


main()
