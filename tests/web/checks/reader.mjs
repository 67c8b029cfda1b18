// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// A screen reader: what it finds of the window in Chromium's tree and
// WebKitGTK's over AT-SPI, what it hears, and what its presses and
// focus do through the mirrored controls.
import assert from "node:assert/strict";
import { isDeepStrictEqual } from "node:util";
import { setTimeout as sleep } from "node:timers/promises";
import { settingsFile, Short } from "../../../webtools/settings_file.mjs";
import { ShortTimes, noStepFor, switchMode, waitForBox } from "./steps.mjs";

export const checks = [
  // Chromium's tree over its DevTools protocol, which gives no offscreen
  // state: Chromium sets it where an element's box, clipped by each
  // ancestor that clips its children, is empty, and that is read from the
  // page's boxes (Page.clippedOut).
  { name: "a screen reader finds the window's parts, the settings offscreen while narrowed, on screen widened", needs: ["accessibilityTree"],
    run: async ({ open, note, layout }) => {
      const page = await open();
      await page.load();
      const read = async (what) => {
        const tree = await page.readerTree();
        const lines = tree.map(({ role, name, checked, focused }) =>
          `${role} "${name.trim()}"${checked !== undefined ? " checked=" + checked : ""}${focused ? " focused" : ""}`);
        note(`${what}:\n      ` + lines.join("\n      "));
        return lines.filter((line) => !/^RootWebArea/.test(line)).map((line) => line.replace(/ focused$/, ""));
      };
      const signal = ['StaticText "じどう"', 'StaticText "くるま の しんごう あお"', 'StaticText "ひと の しんごう あか"',
                      'StaticText "ひと ×"', 'StaticText "くるま ○"', 'button "つぎ　の　どうさ"',
                      'button "じどう⇔しゅどう"', 'button "おしまい"', 'button "せってい"'];
      const live = 'StaticText "くるま の しんごう あお、ひと の しんごう あか、ひと ×、くるま ○"';
      const slider = (name, value) => [`StaticText "${name}"`, `slider "${name}"`, `StaticText "${value}"`, 'StaticText "秒"'];
      const settings = ['StaticText "せってい"', 'group "きりかえじかん"', ...slider("つぎのどうさまで", "10"),
        ...slider("「あか」が　かさなる　じかん", "3.0"), ...slider("ほこうしゃ　てんめつ　の　はやさ", "0.5"),
        'checkbox "ひと　と　くるま　を　かくす" checked=false', 'button "ほぞん"', 'button "ほぞんしない"', 'button "きていち"'];
      // What of the settings is offscreen: every part, its texts among them.
      const settingsParts = ["せってい", "きりかえじかん", "つぎのどうさまで", "つぎのどうさまで", "10", "秒",
        "「あか」が　かさなる　じかん", "「あか」が　かさなる　じかん", "3.0", "秒", "ほこうしゃ　てんめつ　の　はやさ",
        "ほこうしゃ　てんめつ　の　はやさ", "0.5", "秒", "ひと　と　くるま　を　かくす", "ほぞん", "ほぞんしない", "きていち"];
      // The page's footer, after the program: its link to the licences.
      const footer = ['contentinfo ""', 'link "ライセンス"', 'StaticText "ライセンス"'];
      await page.waitFor(() => document.querySelectorAll("#mirror button").length === 7, null,
                         { what: "the mirror of the narrowed window" });
      assert.deepEqual(await read("narrowed"), [`application "${layout.window.Caption}"`, ...signal, ...settings, live, ...footer]);
      assert.deepEqual(await page.clippedOut(), settingsParts, "offscreen while narrowed");
      await page.click("ButtonSet");
      await page.waitForWindow((w) => w.expanded, "widened");
      await page.until(() => page.clippedOut(), (out) => !out.length, { what: "the settings on screen" });
      assert.deepEqual(await read("widened"), [`application "${layout.window.Caption}"`, ...signal, ...settings, live, ...footer]);
      // Chromium's protocol shows a slider's number only; the text a reader
      // says is the element's own, and a reader's move takes one of what it
      // shows.
      for (const [name, valueText, step] of [["つぎのどうさまで", "10 秒", "1"], ["「あか」が　かさなる　じかん", "3.0秒", "0.1"],
                                             ["ほこうしゃ　てんめつ　の　はやさ", "0.5秒", "0.1"]]) {
        const mirrored = await page.mirrored("slider", name);
        assert.deepEqual([mirrored?.valueText, mirrored?.step], [valueText, step], name);
      }
    } },

  // WebKitGTK, the engine of every iPad browser, read over AT-SPI as Orca
  // reads it (atspi_reader.py), on the D-Bus session of the page's own
  // MiniBrowser: what it finds narrowed and widened, and what it hears of
  // each phase when it steps the signal by 「★」's own action. Where the
  // iPad's VoiceOver reads WebKit's same tree otherwise, and this cannot
  // see it:
  // - VoiceOver hears a live region's change from WebKit's own notice of
  //   it; WebKitGTK 2.50 sends no AT-SPI event for it (only focus events
  //   come), so the check listens for one and, as none comes, reads the
  //   region's text again after each press, as Orca would find it;
  // - VoiceOver's swipe may move to an offscreen element too, scrolling to
  //   what it reads: the narrowed window's settings, offscreen here (no
  //   "showing"), may still be reached by a swipe there, as Tab reaches
  //   them;
  // - VoiceOver's double tap on a button clicks it where AT-SPI's action
  //   does the element's default action (the same click here);
  // - a slider's value VoiceOver says from aria-valuetext, which WebKitGTK
  //   gives as the object's "valuetext" attribute.
  { name: "over AT-SPI a screen reader finds the window's parts, the settings offscreen while narrowed, and hears each phase it steps by 「★」's action",
    needs: ["atspi"], run: async ({ open, note, layout }) => {
      const page = await open({ reader: true });
      await page.load();
      await page.waitFor(() => document.querySelectorAll("#mirror button").length === 7, null, { what: "the mirror" });
      // Manual well before the first automatic step (10 s after the start).
      const switched = await page.atspi("press", "button", "じどう⇔しゅどう", 0);
      assert.ok(switched.pressed, "no button じどう⇔しゅどう over AT-SPI");
      await page.waitFor(() => document.querySelector('#mirror [data-role="text"]')?.textContent === "しゅどう", null,
                         { what: "the placard to say しゅどう" });
      // What a reader says of each object, once each: its role and name (a
      // control's even when it has none), a slider's value text, the text of a part that has no name, the live
      // region's text; "offscreen" where it is not showing.
      let metAgain = 0;
      const read = async () => {
        const { nodes, metAgain: again } = await page.atspi("tree");
        metAgain = Math.max(metAgain, again);
        const lines = [];
        for (const n of nodes) {
          const offscreen = n.states.includes("showing") ? "" : " offscreen";
          if (n.live)
            lines.push(`live ${n.live} "${n.text}"${offscreen}`);
          else if (n.name || ["button", "slider", "check box"].includes(n.role))
            lines.push(`${n.role} "${n.name}"${n.valueText ? ` ${n.valueText}` : ""}${offscreen}`);
          else if (n.text && !n.children)
            lines.push(`text "${n.text}"${offscreen}`);
        }
        return { lines, nodes };
      };
      const signal = (lamps) => ['text "しゅどう"', ...lamps.map((t) => `text "${t}"`), 'button "つぎ　の　どうさ"',
                                 'button "じどう⇔しゅどう"', 'button "おしまい"', 'button "せってい"'];
      const atStart = ["くるま の しんごう あお", "ひと の しんごう あか", "ひと ×", "くるま ○"];
      const settings = (offscreen) => {
        const o = offscreen ? " offscreen" : "";
        const slider = (name, value, valueText) =>
          [`text "${name}"${o}`, `slider "${name}" ${valueText}${o}`, `text "${value}"${o}`, `text "秒"${o}`];
        return [`text "せってい"${o}`, `panel "きりかえじかん"${o}`, ...slider("つぎのどうさまで", "10", "10 秒"),
                ...slider("「あか」が　かさなる　じかん", "3.0", "3.0秒"), ...slider("ほこうしゃ　てんめつ　の　はやさ", "0.5", "0.5秒"),
                `check box "ひと　と　くるま　を　かくす"${o}`, `button "ほぞん"${o}`, `button "ほぞんしない"${o}`,
                `button "きていち"${o}`];
      };
      const live = (parts) => `live polite "${parts.join("、")}"`;
      const liveLine = (lines) => lines.find((line) => line.startsWith("live "));
      // The page's footer, after the program: its link to the licences.
      const footer = ['link "ライセンス"'];
      // Read until it is what a reader should find, for a few seconds: an
      // engine may fill in its objects a moment after they are first asked
      // for, or after the page has changed.
      const readUntil = async (what, expected) => {
        let last = null;
        await page.until(async () => (last = await read()), ({ lines }) => isDeepStrictEqual(lines, expected),
                         { what }).catch(() => {});
        note(`${what}:\n      ` + last.lines.join("\n      "));
        assert.deepEqual(last.lines, expected, what);
        return last;
      };
      const narrowed = await readUntil("narrowed", [`embedded "${layout.window.Caption}"`, ...signal(atStart),
                                                    ...settings(true), live(atStart), ...footer]);
      // Offscreen, the settings' controls still take the focus.
      const controls = narrowed.nodes.filter((n) => ["slider", "check box", "button"].includes(n.role));
      assert.deepEqual(controls.filter((n) => !n.states.includes("focusable")).map((n) => n.name), [], "not focusable");

      // Each press of 「★」 by its action: the lamps, the marks and the live
      // region read the phase; where the engine sends the region's events
      // (WebKitGTK 2.50 sends none), they say it once, the blinking phase
      // too in its 1.5 s, whatever the walk lamp's blinks.
      const phases = [
        ["car yellow", ["くるま の しんごう きいろ", "ひと の しんごう あか", "ひと ×", "くるま △"]],
        ["all red", ["くるま の しんごう あか", "ひと の しんごう あか", "ひと ×", "くるま ×"]],
        ["walker blue", ["くるま の しんごう あか", "ひと の しんごう あお", "ひと ○", "くるま ×"]],
        ["walker blinking", ["くるま の しんごう あか", "ひと の しんごう あお てんめつ", "ひと △", "くるま ×"]],
        ["all red again", ["くるま の しんごう あか", "ひと の しんごう あか", "ひと ×", "くるま ×"]],
        ["car blue", atStart],
      ];
      const heardAt = [];
      for (const [phase, parts] of phases) {
        const { pressed, action, heard } = await page.atspi("press", "button", "つぎ　の　どうさ",
                                                            phase === "walker blinking" ? 1.5 : 0.5);
        assert.ok(pressed, "no button つぎ　の　どうさ over AT-SPI");
        // The lamps, the marks and the live region as a reader reads them
        // again (on a busy machine the page may take a moment).
        const expected = [...parts.map((t) => `text "${t}"`), live(parts)];
        const seen = (lines) => [...lines.slice(2, 6), liveLine(lines)];
        const { lines } = await page.until(() => read(), ({ lines }) => isDeepStrictEqual(seen(lines), expected),
                                           { what: `the lamps, marks and live region at ${phase}` }).catch(() => read());
        heardAt.push(`${phase} (action "${action}"): the region reads ${liveLine(lines)}; ` +
                     `its events said ${heard.length ? heard.join(" / ") : "nothing"}`);
        assert.deepEqual(seen(lines), expected, `the lamps, marks and live region at ${phase}`);
        if (heard.length)
          assert.deepEqual(heard, [parts.join("、")], `heard at ${phase}`);
      }
      note("heard at each press of 「★」:\n      " + heardAt.join("\n      "));
      note(`a walk that skipped nothing met up to ${metAgain} objects again`);

      // Widened by a reader's press of 「せってい」: the settings on screen,
      // the sliders with their seconds.
      assert.ok((await page.atspi("press", "button", "せってい", 0)).pressed, "no button せってい over AT-SPI");
      await page.waitForWindow((w) => w.expanded, "widened");
      const widened = await readUntil("widened", [`embedded "${layout.window.Caption}"`, ...signal(atStart),
                                                  ...settings(false), live(atStart), ...footer]);
      // The numbers as AT-SPI's single floats carry them.
      const r = (x) => Number(x.toPrecision(6));
      const sliders = widened.nodes.filter((n) => n.role === "slider")
        .map((n) => `${n.name} ${r(n.value)} (${r(n.min)} to ${r(n.max)}, step ${r(n.step)})`);
      assert.deepEqual(sliders, ["つぎのどうさまで 10 (3 to 60, step 1)", "「あか」が　かさなる　じかん 3 (1 to 10, step 0.1)",
                                 "ほこうしゃ　てんめつ　の　はやさ 0.5 (0.1 to 1, step 0.1)"]);
    } },

  { name: "a reader's activation of the mirrored 「★」 steps the signal", run: async ({ open }) => {
    const page = await open();
    await page.load();
    await page.waitFor(() => document.querySelectorAll("#mirror button").length > 0, null, { what: "the mirror" });
    await page.clearSamples();
    assert.ok(await page.actOnMirrored("button", "つぎ　の　どうさ"), "no mirrored 「★」");
    await page.seen("Y/R");
  } },

  { name: "a slider set through the mirror shows its new seconds", run: async ({ open }) => {
    const page = await open();
    await page.load();
    await page.click("ButtonSet");
    await page.waitForWindow((w) => w.expanded, "widened");
    const name = "「あか」が　かさなる　じかん";
    const slider = () => page.mirrored("slider", name);
    await page.until(slider, (mirrored) => mirrored, { what: "the mirrored slider" });
    const before = await page.evaluate(() => window.__rukattoTest.region("LabelS"));
    assert.ok(await page.actOnMirrored("slider", name, 5), "no mirrored slider");
    await page.waitFor((before) => window.__rukattoTest.region("LabelS") !== before, before,
                       { what: "LabelS drawn anew" });
    const mirrored = await page.until(slider, (m) => m?.valueText === "5.0秒" && m.value,
                                      { what: "the slider's mirror to say 5.0秒" });
    assert.equal(Number(mirrored.value), 5);
  } },

  { name: "Tab moves the reader's focus through the mirrored controls in the program's order", run: async ({ open }) => {
    const page = await open();
    await page.load();
    const order = ["つぎ　の　どうさ", "じどう⇔しゅどう", "おしまい", "せってい", "つぎのどうさまで", "「あか」が　かさなる　じかん",
                   "ほこうしゃ　てんめつ　の　はやさ", "ひと　と　くるま　を　かくす", "きていち", "ほぞんしない", "ほぞん",
                   "つぎ　の　どうさ"];
    const focus = () => page.readerFocus().then((name) => name?.trim() ?? null);
    await page.waitFor(() => document.getElementById("qtcanvas")?.getAttribute("aria-activedescendant"), null,
                       { what: "the reader's focus on a mirrored control" });
    assert.equal(await focus(), order[0]);
    for (const name of order.slice(1)) {
      await page.press("Tab");
      await page.until(focus, (focused) => focused === name, { what: `the reader's focus on ${name}` });
      assert.ok((await page.focusInProgram()).ours, "the keyboard focus left the program");
    }
  } },

  { name: "4 s of blinking change nothing a reader finds", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: settingsFile({ ...Short, SequenceN: 6000 }) });
    await page.clearSamples();
    await page.seen("R/-", 20000);
    await page.evaluate(() => {
      const t = window.__rukattoTest;
      t.mirrorChanges = [];
      const watch = (target, options) => new MutationObserver((records) => t.mirrorChanges.push(...records.map(
        (r) => `${r.type} ${r.target.id || r.target.nodeName} ${r.attributeName ?? ""}`))).observe(target, options);
      watch(document.getElementById("mirror"), { subtree: true, childList: true, attributes: true, characterData: true });
      watch(document.getElementById("qtcanvas"), { attributes: true, attributeFilter: ["aria-activedescendant"] });
      watch(document.getElementById("announcer"), { subtree: true, childList: true, characterData: true });
    });
    await page.clearSamples();
    await sleep(4000);
    const blinks = (await page.samples()).length;
    assert.ok(blinks >= 10, `the walk lamp changed ${blinks} times in 4 s`);
    assert.deepEqual(await page.evaluate(() => window.__rukattoTest.mirrorChanges), []);
  } },

  { name: "with the quit question open, a reader's press on 「★」 behind it changes nothing", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    await switchMode(page, () => page.click("BitBtn2"));
    await page.keepPixels();
    await page.click("ButtonEnd");
    await waitForBox(page, "the question 「るかっと」を　おしまい？");
    await page.waitFor(() => !!document.querySelector('#mirror [data-role="dialog"]'), null, { what: "the box in the mirror" });
    await page.clearSamples();
    for (const act of [() => page.actOnMirrored("button", "つぎ　の　どうさ"),
                       () => page.actOnMirrored("button", "じどう⇔しゅどう")])
      assert.ok(await act(), "no mirrored button behind the box");
    await noStepFor(page, 2000, "behind the open box");
    // Answered 「いいえ」, the same press steps.
    await page.press("Escape");
    await page.waitFor(() => !document.querySelector('#mirror [data-role="dialog"]'), null, { what: "the box to close" });
    await page.clearSamples();
    assert.ok(await page.actOnMirrored("button", "つぎ　の　どうさ"));
    await page.seen("Y/R");
  } },
];
