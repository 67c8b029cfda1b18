# SPDX-FileCopyrightText: 2026 The Rukatto authors
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads the running program over AT-SPI, as a screen reader does, steps the
signal through its six phases with the "★" button's own action, and checks
what a reader finds and hears at each step."""
import subprocess
import sys
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

CAR = "くるま の しんごう "
WALKER = "ひと の しんごう "

failures = []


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


def main():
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

        check("window", said(frame), "frame Rukatto （るかっと）")
        children = [said(c) for c in frame]
        check("the window's children", children, [
            "label じどう",
            "label " + CAR + "あお",
            "label " + WALKER + "あか",
            "label ひと ×",
            "label くるま ○",
            "push button つぎ　の　どうさ つぎ　の　どうさ",
            "push button じどう⇔しゅどう  じどう⇔しゅどう ",  # the caption ends in a space
            "push button おしまい",
            "push button せってい",
            "label せってい",
            "panel きりかえじかん",
            "check box ひと　と　くるま　を　かくす",
            "push button ほぞん",
            "push button ほぞんしない",
            "push button きていち",
        ])
        sliders = [c for c in frame[10] if c.getRole() == pyatspi.ROLE_SLIDER]
        # Each with its value and the step of a reader's move, one of what
        # its value label shows.
        check("the sliders", [f"{said(s)} {s.queryValue().currentValue:g} step {s.queryValue().minimumIncrement:g}"
                              for s in sliders], [
            "slider つぎのどうさまで 10 秒 10 step 1",
            "slider 「あか」が　かさなる　じかん 3.0秒 3 step 0.1",
            "slider ほこうしゃ　てんめつ　の　はやさ 0.5秒 0.5 step 0.1",
        ])

        heard = []

        def listener(event):
            if event.type.startswith("object:property-change:accessible-name"):
                heard.append(event.source.name)
            elif event.type.startswith("object:property-change:accessible-description"):
                heard.append(event.source.description)

        pyatspi.Registry.registerEventListener(
            listener, "object:property-change:accessible-name", "object:property-change:accessible-description")
        pump(0.5)

        star, mode = frame[5], frame[6]
        press(mode)
        if not pump_until(lambda: heard == ["しゅどう"]):
            failures.append(f"switching to manual: heard {heard!r}")

        phases = [
            ("car yellow", [CAR + "きいろ", "くるま △"]),
            ("all red", [CAR + "あか", "くるま ×"]),
            ("walker blue", [WALKER + "あお", "ひと ○"]),
            ("walker blinking", [WALKER + "あお てんめつ", "ひと △"]),
            ("all red again", [WALKER + "あか", "ひと ×"]),
            ("car blue", [CAR + "あお", "くるま ○"]),
        ]
        print("\nWhat a reader hears at each press of ★:")
        for phase, expected in phases:
            heard.clear()
            press(star)
            pump_until(lambda: len(heard) >= len(expected))
            if phase == "walker blinking":
                # A blink tick every half second: the reader hears none of them.
                pump(1.6)
            else:
                pump(0.2)
            print(f"  {phase}: {' / '.join(heard)}")
            check(f"heard at {phase}", heard, expected)
        check("the signals after a full cycle", [said(frame[1]), said(frame[2])],
              ["label " + CAR + "あお", "label " + WALKER + "あか"])
    finally:
        program.terminate()
        program.wait(10)

    if failures:
        print("\nFAILED:\n" + "\n".join(failures))
        sys.exit(1)
    print("\nAll checks passed.")


main()
