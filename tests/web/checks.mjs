// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser build's checks, one table, run in every engine
// (browser_test.mjs). Each looks at the canvas's pixels and the page as a
// person would; the program has no hooks for it. Widgets are found by name
// in the window's own layout (rukatto_layout_dump), wherever the window is
// on the page. A check that needs what an engine cannot do (`needs`) is
// reported as skipped there, with the reason. Any page error fails the check
// in which it happened (browser_test.mjs).
import assert from "node:assert/strict";
import { isDeepStrictEqual } from "node:util";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { pathToFileURL } from "node:url";
import { settingsKey } from "../../webtools/page.mjs";
import { BlinkSlack, blinkTimeline, droppedFrames, frameGaps, phases, startFrames } from "./frame_timing.mjs";
import { cannotStart, classFile, policy, updateSetups } from "../../webtools/server.mjs";
import { settingsFile, Short } from "../../webtools/settings_file.mjs";

const ShortTimes = settingsFile(Short);
// How far a phase or the blinking phase may be off: what a busy two-core
// machine meets.
const PhaseSlack = 150;

export const checks = [
  { name: "the window appears, car blue and walker red", run: async ({ open, shot, figures, note, server, layout }) => {
    const page = await open();
    // The page comes under the site's strict policy (nginx-location.conf), and its missing
    // class file leaves no line in the server's error log.
    const headers = (await fetch(server.url + "/")).headers;
    assert.deepEqual([headers.get("content-security-policy"), headers.get("x-content-type-options")],
                     [await policy(), "nosniff"]);
    const logged = (await server.errorLog()).length;
    const ms = await page.load();
    figures.firstWindowMs = ms;
    // Where the time goes: the page, the program's files, then the start.
    const parts = await page.evaluate(() => {
      const at = (name) => Math.round(performance.getEntriesByType("resource")
        .find((e) => e.name.replace(/\?.*/, "").endsWith(name))?.responseEnd ?? -1);
      return { pageLoadedMs: Math.round(performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd),
               jsFetchedMs: at("/rukatto.js"), wasmFetchedMs: at("/rukatto.wasm") };
    });
    note(`first window ${ms} ms (page loaded ${parts.pageLoadedMs} ms, rukatto.js ${parts.jsFetchedMs} ms, ` +
         `rukatto.wasm ${parts.wasmFetchedMs} ms)`);
    assert.equal(await page.evaluate(() => document.title), layout.window.Caption);
    // The start called nothing in the module's second part, which comes
    // after it.
    assert.equal(await page.evaluate(() => performance.getEntriesByName("rukatto: second part fetched at once").length), 0,
                 "the start called into the module's second part: scripts/start-functions writes the list of the first's anew");
    assert.equal((await server.errorLog()).slice(logged), "", "the server's error log");
    await shot(page, "collapsed-1x");
  } },

  // A first visit on a slow link (the copy whose module comes at 2 MB/s):
  // the window's first look, drawn by the window at build time, stands
  // before any of the program has run, where the window will be and like
  // it; a press on it does nothing; the bar goes to its end; and the
  // program's first frame takes its place with no frame between that
  // shows neither.
  { name: "on a slow link the window's first look shows at once under a bar that goes to its end, and gives way to the program's first frame with no empty frame between",
    run: async ({ open, server, layout, shot, note }) => {
      const page = await open();
      const before = (await server.slowRequests()).length;
      await page.driver.goto(server.url + "/slow/");
      // Pressed while it shows: 「せってい」 and 「★」, which would widen the
      // window and step the signal.
      const pressed = [];
      for (const name of ["ButtonSet", "BitBtn1"]) {
        const preview = await page.evaluate(() =>
          (document.getElementById("preview") && window.__rukattoTest.preview) || null);
        if (!preview)
          break;
        if (!pressed.length)
          await shot(page, "first-look-1x");
        await page.driver.click(...page.centre(name, preview));
        if (await page.evaluate(() => !!document.getElementById("preview")))
          pressed.push(name);
      }
      // The module takes seconds to come at that rate: both presses land
      // on the first look.
      assert.deepEqual(pressed, ["ButtonSet", "BitBtn1"], "pressed while the first look showed");
      await page.firstWindow();
      // The page asked for the module once (the worker's own requests
      // come from sw.js).
      const asked = (await server.slowRequests()).slice(before).filter((line) => !line.endsWith("/sw.js"));
      assert.deepEqual(asked, [`200 ${server.url}/slow/`], "the page's requests for the module");
      const { start, progress, preview } = await page.evaluate(() => window.__rukattoTest);
      const width = layout.window.CollapsedClientWidth;
      const { origin } = await page.look();
      const frames = startFrames(start);
      note(`first look for ${frames.firstLook} frames, then the window; bar: ${progress.join(" ")}`);
      assert.equal(frames.firstFrame, "the first look", "what the page's first frame showed");
      assert.deepEqual(frames.empty, [], "frames with neither the first look nor the window");
      assert.deepEqual(preview && [preview.x, preview.y, preview.width, preview.height],
                       [origin.x, origin.y, width, layout.window.ClientHeight], "where the first look stood");
      const { differing, of } = await page.evaluate(() => window.__rukattoTest.previewDiffers());
      note(`${differing} of ${of} pixels of the first look differ from the window`);
      assert.ok(differing <= of / 100, `${differing} of ${of} pixels of the first look differ from the program's window`);
      assert.equal(progress.at(-1), 100, "the bar's last value");
      assert.ok(progress.every((v, i) => i === 0 || v >= progress[i - 1]), "the bar went back: " + progress.join(" "));
      assert.ok(new Set(progress).size >= 4, "the bar did not move with the bytes: " + progress.join(" "));
      // Nothing came of the presses.
      assert.ok(!(await page.look()).expanded, "widened by a press on the first look");
      await noStepFor(page, 1500, "after presses on the first look");
    } },

  // A call into the module's second part before it has come (the copy
  // whose second part comes at 128 KB/s, 「せってい」 pressed as soon as the
  // window shows): the page fetches it there and then, checks its hash,
  // and the program goes on.
  { name: "a call into the module's second part before it has come fetches it at once, and the program goes on",
    run: async ({ open }) => {
      const page = await open();
      await page.load("/slow-deferred/");
      await page.click("ButtonSet");
      await page.waitForWindow((w) => w.expanded, "widened", 60000);
      assert.equal(await page.evaluate(() => performance.getEntriesByName("rukatto: second part fetched at once").length), 1,
                   "the second part was not fetched at once: 「せってい」 calls no function of it");
    } },

  // Each reason the program cannot start, made to happen by the server, or
  // for what only a browser lacks, by the test's script in the page
  // (in_page.js): in a few seconds the loading line gives way to the words
  // for the child, the teacher's line of what failed, and the button that
  // starts again. Nothing is stored.
  ...[["its module is not on the server (404)", cannotStart.missing, "サーバーに rukatto.wasm がありません（404 Not Found）"],
      ["its module is not the build's", cannotStart.altered, "rukatto.wasm がこの版のものではありません"],
      ["its picture of the crossing is not on the server (404)", cannotStart.missingPicture,
       "サーバーに crossing-100.png がありません（404 Not Found）"],
      ["its module's second part is not on the server (404)", cannotStart.missingDeferred,
       "サーバーに rukatto.deferred.wasm がありません（404 Not Found）"],
      ["the policy forbids WebAssembly (no 'wasm-unsafe-eval')", cannotStart.noWasmEval,
       "Content-Security-Policy）が WebAssembly を許していません"],
      ["the browser has no WebAssembly", "/#no-webassembly", "このブラウザーは WebAssembly を使えない"],
      ["the browser's WebGL is off", "/#no-webgl", "WebGL（画面をえがく機能）が使えません"],
      ["the browser refuses the program's memory", "/#no-memory", "メモリーが足りないため動かせません"]].map(([why, path, words]) => ({
    name: `when ${why}, the page says so and offers to start again`,
    run: async ({ open, server, shot }) => {
      const page = await open();
      const sent = (await fetch(server.url + path)).headers.get("content-security-policy");
      assert.equal(sent.includes("'wasm-unsafe-eval'"), path !== cannotStart.noWasmEval, "the policy sent: " + sent);
      await page.driver.goto(server.url + path);
      await saysItCannotStart(page, words, () => shot(page, `cannot-start-${path.replace(/[/#]/g, "")}-1x`));
    } })),

  // The site's index.html opened as a file, as a teacher double-clicks it
  // in the unpacked zip: the browser would refuse everything the page asks
  // for beside it, so the page knows at once, asks for nothing, and says
  // what to do instead; the child's line and the button as for every start
  // that fails.
  { name: "opened as a file, the page says at once that it belongs on a web server, and asks for nothing",
    run: async ({ open, server, shot }) => {
      const page = await open();
      await page.driver.goto(pathToFileURL(join(server.folder, "index.html")).href);
      assert.equal(await page.evaluate(() => location.protocol), "file:");
      await saysItCannotStart(page, "ファイルとして開いたため、動かせません。これはウェブサーバーに置いて使うプログラムです。",
                              () => shot(page, "cannot-start-file-1x"));
      const asked = await page.evaluate(() => performance.getEntriesByType("resource")
        .filter((r) => ["fetch", "xmlhttprequest"].includes(r.initiatorType)).map((r) => r.name));
      assert.deepEqual(asked, [], "what the page asked for");
      const said = await page.evaluate(() => document.getElementById("message-detail").textContent);
      for (const words of ["docs/web-server.md", "Windows 版"])
        assert.ok(said.includes(words), `the teacher's line names ${words}: ${said}`);
    } },

  // The crossing picture comes as one PNG per screen scale beside the page:
  // a first visit asks for its device's scale only, while the module still
  // comes (the copy whose module comes slowly), not after it. The worker's
  // own requests, for every scale, come from sw.js.
  ...[[1, 100], [2, 200]].map(([ratio, percent]) => ({
    name: `at a device pixel ratio of ${ratio} the page asks for the crossing's ${percent} % PNG only, while the module comes`,
    run: async ({ open, server }) => {
      const page = await open({ ratio });
      const before = (await server.requests()).length;
      await page.load("/slow/");
      const asked = (await server.requests()).slice(before)
        .filter(({ path, referrer }) => /\/crossing-\d+\.png$/.test(path) && !referrer.endsWith("/sw.js"))
        .map(({ status, path }) => `${status} ${path}`);
      assert.deepEqual(asked, [`200 /slow/crossing-${percent}.png`], "the page's requests for the crossing's PNGs");
      const [picture, wasm] = await page.evaluate((name) => ["/" + name, "/rukatto.wasm"].map((file) =>
        performance.getEntriesByType("resource").find((e) => new URL(e.name).pathname.endsWith(file))?.responseEnd ?? null),
        `crossing-${percent}.png`);
      assert.ok(picture !== null && wasm !== null && picture < wasm,
                `the PNG came at ${picture} ms, the module at ${wasm} ms`);
    } })),

  { name: `the six phases follow at their times and the walk lamp blinks (${Short.SequenceN}/${Short.SequenceS}/${Short.Tenmetsu} ms)`,
    run: async ({ open, figures, note }) => {
      const { SequenceN, SequenceS, Tenmetsu } = Short;
      const page = await open();
      await page.load("/", { settings: ShortTimes });
      await page.clearSamples();
      // One whole cycle from the first yellow: yellow again after car blue.
      await page.waitFor(() => {
        const states = window.__rukattoTest.samples.map(([, s]) => s);
        const yellow = states.indexOf("Y/R");
        return yellow >= 0 && states.indexOf("B/R", yellow) > 0 && states.indexOf("Y/R", states.indexOf("B/R", yellow)) > 0;
      }, null, { timeout: 20000, what: "a whole cycle of the lamps" });
      const { samples, frames } = await page.evaluate(() => ({ samples: window.__rukattoTest.samples,
                                                               frames: window.__rukattoTest.frames }));
      const gaps = frameGaps(frames);
      figures.frameGapsMs = gaps.text;
      note("animation frames: " + gaps.text);
      const seen = phases(samples);
      const problems = [];
      // Every frame a child could see: one car lamp, at most one walk lamp.
      // A frame with more fails whatever its length; the times below are
      // read with it counted to the state before.
      const whole = ([state]) => /^[BYR]\/[RB-]$/.test(state);
      for (const [state, ms, at] of seen.filter((p) => !whole(p)))
        problems.push(`${state} lit at ${at} ms for ${ms} ms`);
      const timed = [];
      for (const p of seen) {
        if (whole(p) && timed[timed.length - 1]?.[0] !== p[0])
          timed.push([...p]);
        else if (timed.length)
          timed[timed.length - 1][1] += p[1];
      }
      const cycle = timed.slice(timed.findIndex(([s]) => s === "Y/R"));
      // What frames the browser dropped around a state's start and end widen
      // what its time may be off by (frame_timing.mjs).
      const dropped = droppedFrames(frames);
      const expect = (i, state, ms, what) => {
        const [seenState, seenMs, at] = cycle[i] ?? [];
        const slack = seenState === undefined ? 0 : PhaseSlack + dropped(at) + dropped(at + seenMs);
        if (seenState !== state || Math.abs(seenMs - ms) > slack)
          problems.push(`${what}: expected ${state} for ${ms} ms, saw ${seenState} for ${seenMs} ms` +
                        (slack > PhaseSlack ? ` (${Math.round(slack)} ms allowed for dropped frames)` : ""));
      };
      // The walk lamp stays lit into the blinking phase for two blink
      // intervals before it first goes dark, so walking shows that much
      // longer than its phase.
      expect(0, "Y/R", SequenceN, "car yellow");
      expect(1, "R/R", SequenceS, "all red");
      expect(2, "R/B", SequenceN + 2 * Tenmetsu, "walking");
      // Then dark and lit by turns, an interval each, to the end of its
      // phase. On a busy machine a tick may come late and the next on time,
      // or the browser skip frames, so a lit or dark spell of a few
      // milliseconds may go unseen: then the ones around it run together.
      // A frame with both walk lamps lit still fails, above.
      let i = 3;
      while (cycle[i] && (cycle[i][0] === "R/B" || cycle[i][0] === "R/-"))
        ++i;
      const blink = cycle.slice(3, i);
      note("blink: " + blinkTimeline(blink, frames, Tenmetsu));
      const blinking = 2 * Tenmetsu + blink.reduce((sum, [, ms]) => sum + ms, 0);
      if (blink.length < 5 || blink[0][0] !== "R/-")
        problems.push("the walk lamp did not blink");
      // Each step lasts one interval, or three where a spell too short for
      // any frame to show went unseen between the two around it; give or
      // take BlinkSlack and what frames dropped at its ends hide. The last
      // step has no floor: it ends with the phase, on the phase timer's own
      // schedule, while the blink counts from when the tick that began the
      // blinking came, so that tick's lateness (walking shows as much
      // longer) comes off the last step.
      const offTime = blink.filter(([, ms, at], k) => (ms < 20 && k < blink.length - 1) ||
                                   ms > 3 * Tenmetsu + BlinkSlack + dropped(at) + dropped(at + ms));
      if (offTime.length)
        problems.push("blink steps off their time: " + offTime.map(([state, ms, at]) => `${state} at ${at} for ${ms} ms`).join(", "));
      const [, lastMs = 0, lastAt = 0] = blink.at(-1) ?? [];
      if (Math.abs(blinking - SequenceN) > PhaseSlack + dropped(blink[0]?.[2] ?? 0) + dropped(lastAt + lastMs))
        problems.push(`the blinking phase lasted ${blinking} ms`);
      expect(i, "R/R", SequenceS, "all red after blinking");
      expect(i + 1, "B/R", SequenceN, "car blue");
      assert.deepEqual(problems, [], problems.join("; ") +
        `\n   seen: ${seen.map(([state, ms]) => `${state} ${ms}`).join(", ")}` +
        `\n   blink: ${blinkTimeline(blink, frames, Tenmetsu)}\n   animation frames: ${gaps.text}`);
    } },

  { name: "the live region says each phase", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    for (const words of ["くるま の しんごう きいろ", "くるま の しんごう あか", "ひと の しんごう あお", "ひと ○"])
      await page.waitFor((w) => window.__rukattoTest.said.some((t) => t.includes(w)), words,
                         { timeout: 8000, what: `the live region to say "${words}"` });
  } },

  { name: "「－」 stops and restarts the automatic steps, 「★」 steps by hand", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    await switchMode(page, () => page.click("BitBtn2"));
    await noStepFor(page, 2500, "in manual mode");
    await page.click("BitBtn1");
    await page.stepped("a step by 「★」");
    await switchMode(page, () => page.click("BitBtn2"));
    await page.stepped("an automatic step after switching back", 2500);
  } },

  { name: "the keyboard: focus on 「★」 at start, Space steps", run: async ({ open }) => {
    const page = await open();
    await page.load();
    assert.ok((await page.focusInProgram()).ours, "the focus is not the program's at start");
    await page.clearSamples();
    await page.press("Space");
    await page.seen("Y/R");
  } },

  { name: "Tab walks the controls in order and stays in the program", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    // The order: BitBtn1, BitBtn2, ButtonEnd, ButtonSet, TrackBarN, TrackBarS,
    // TrackBarT, CheckBox1, ButtonDef, ButtonCancel, ButtonOK, BitBtn1 again.
    const tab = async (times) => {
      for (let k = 0; k < times; ++k) {
        await page.press("Tab");
        const focus = await page.focusInProgram();
        assert.ok(focus.ours, `after a Tab the focus left the program for ${focus.focused}`);
      }
    };
    await tab(1);
    await switchMode(page, () => page.press("Space"));        // BitBtn2: manual
    await noStepFor(page, 2500, "after Tab and Space on 「－」");
    await tab(6);
    await page.press("Space");                                  // CheckBox1, unseen
    await page.waitForWindow((w) => w.covered && !w.expanded, "narrowed, with the boy and the car covered by Space on the hidden box");
    await tab(4);
    await page.clearSamples();
    await page.press("Space");                                  // BitBtn1 again: a step
    await page.stepped("a step by Space on 「★」");
    await tab(3);
    await page.press("Space");                                  // ButtonSet
    await page.waitForWindow((w) => w.expanded, "widened by Space on 「せってい」");
    await tab(4);
    await page.press("Space");                                  // CheckBox1
    await page.waitForWindow((w) => !w.covered, "with the boy and the car shown again by Space on the hide box");
    await tab(2);
    await page.press("Space");                                  // ButtonCancel
    await page.waitForWindow((w) => !w.expanded, "narrowed by Space on 「ほぞんしない」");
  } },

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

  { name: "the page may be zoomed, and the window stays sharp at 200 %", run: async ({ open, note }) => {
    const page = await open();
    await page.load();
    const viewport = await page.evaluate(() => document.querySelector('meta[name="viewport"]').content);
    assert.ok(!/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*(0|1(\.0*)?)\b/.test(viewport), "zoom forbidden: " + viewport);
    if (!page.driver.zoom) {
      note("the page's zoom itself is not tried here: the engine's driver cannot zoom or pinch");
      return;
    }
    const sharp = (factor) => page.waitFor((f) => {
      const c = document.getElementById("qtcanvas");
      return c.width === Math.round(c.clientWidth * f) && window.__rukattoTest.look() !== null;
    }, factor, { what: `the canvas at ${factor} device pixels a CSS pixel, the window drawn` });
    // The page came at 1x, with the crossing's 100 % PNG only; at 200 %
    // the program asks the page for the 200 % one.
    const fetched = () => page.evaluate(() => performance.getEntriesByType("resource")
      .map((e) => new URL(e.name).pathname).filter((path) => /\/crossing-\d+\.png$/.test(path)));
    assert.deepEqual(await fetched(), ["/crossing-100.png"], "the crossing's PNGs the page fetched at 1x");
    // Pinched to 200 %: the page counts the pinch into the pixel ratio.
    await page.driver.pinch(2);
    await sharp(2);
    await page.waitFor(() => performance.getEntriesByType("resource").some((e) => e.name.endsWith("/crossing-200.png")),
                       null, { what: "the page to fetch the crossing's 200 % PNG" });
    assert.deepEqual(await fetched(), ["/crossing-100.png", "/crossing-200.png"], "the crossing's PNGs fetched at 200 %");
    await page.driver.pinch(1);
    await sharp(1);
    // The browser's zoom at 200 %: the pixel ratio doubles, the page's
    // width in CSS pixels halves.
    await page.driver.zoom(2);
    await sharp(2);
    await page.waitForWindow((w) => w.page[0] === 400, "on the page zoomed to 200 %");
    // Both scales at hand by now: nothing fetched again.
    assert.deepEqual(await fetched(), ["/crossing-100.png", "/crossing-200.png"], "the crossing's PNGs fetched in all");
    // The picture is drawn anew from the 200 % PNG: its very pixels, not
    // the 100 % one's enlarged (the lamps' covers over it differ from both;
    // measured, a tenth of it is off the one it shows, a fifth off the
    // other).
    const offPictures = () => page.evaluate(async () => [
      await window.__rukattoTest.offPicture("MainImg", "crossing-200.png"),
      await window.__rukattoTest.offPicture("MainImg", "crossing-100.png")]);
    let off;
    for (const until = Date.now() + 5000; ;) {
      off = await offPictures();
      if (off[0] * 1.5 < off[1] || Date.now() > until)
        break;
      await sleep(100);
    }
    const percent = (share) => `${(share * 100).toFixed(1)} %`;
    note(`the picture at 200 %: ${percent(off[0])} of its pixels off the 200 % PNG, ${percent(off[1])} off the 100 % one`);
    assert.ok(off[0] * 1.5 < off[1], `the picture at 200 % is ${percent(off[0])} off the 200 % PNG, ` +
                                     `${percent(off[1])} off the 100 % one: not drawn from the 200 % one`);
  } },

  { name: "touch: a tap on 「★」 steps", needs: ["touch"], run: async ({ open }) => {
    const page = await open({ touch: true });
    await page.load();
    await page.clearSamples();
    await page.tap("BitBtn1");
    await page.seen("Y/R");
    assert.ok((await page.evaluate(() => window.__rukattoTest.pointers)).includes("touch"), "no touch reached the page");
  } },

  { name: "「せってい」 widens the window, 「ほぞん」 persists across a reload", run: async ({ open, shot }) => {
    const page = await open();
    await page.load();
    await widenAndCover(page, () => shot(page, "expanded-1x"));
    await page.click("ButtonOK");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
    const saved = await page.stored();
    assert.ok(saved !== null && saved.includes("HideMC=1") && /^\[Form\]\r?\n/.test(saved), "stored: " + JSON.stringify(saved));
    await page.reload();
    assert.equal(await page.stored(), saved, "the stored file changed with the reload");
    await page.waitForWindow((w) => w.covered, "after the reload, with the boy and the car covered");
  } },

  { name: "「ほぞんしない」 keeps the storage as it was", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    await widenAndCover(page);
    await page.click("ButtonCancel");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞんしない」");
    assert.equal(await page.stored(), ShortTimes);
  } },

  { name: "a save merges into the file as it is at save time", run: async ({ open }) => {
    const page = await open();
    await page.load("/", { settings: ShortTimes });
    // Another tab of the same page changes the stored file meanwhile.
    const other = settingsFile({ ...Short, Tenmetsu: 2 * Short.Tenmetsu }) + "[Other]\r\nkeep=1\r\n";
    await page.evaluate(([key, text]) => localStorage.setItem(key, btoa(text)), [settingsKey("/"), other]);
    await widenAndCover(page);
    await page.click("ButtonOK");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
    const saved = await page.stored();
    const kept = Object.entries({ ...Short, HideMC: 1 }).map(([key, value]) => `${key}=${value}`);
    for (const line of ["[Other]", "keep=1", ...kept])
      assert.ok(saved?.split(/\r?\n/).includes(line), `no "${line}" in the stored file: ${JSON.stringify(saved)}`);
  } },

  { name: "a refused store shows the error box and the panel stays open", run: async ({ open, shot }) => {
    const page = await open();
    await page.load();
    await refusedSave(page);
    await shot(page, "refused-1x");
    assert.equal(await page.stored(), null, "stored after all");
    // The box is modal; Enter answers it, and the panel is still open.
    await page.press("Enter");
    await page.waitFor(() => window.__rukattoTest.changed() < 3000, null, { what: "the error box to close" });
    assert.ok((await page.look()).expanded, "the panel closed");
    await page.click("ButtonCancel");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞんしない」");
  } },

  { name: "「おしまい」 then 「はい」 ends the program and the page says so", run: async ({ open }) => {
    const page = await open();
    await page.load();
    await page.keepPixels();
    await page.click("ButtonEnd");
    await waitForBox(page, "the question 「るかっと」を　おしまい？");
    await page.press("Enter");
    const text = await page.waitFor(() => !document.getElementById("message").hidden &&
                                          document.getElementById("message-text").textContent, null,
                                    { what: "the page's message" });
    assert.ok(text.includes("おしまい"), "the page says: " + text);
  } },

  { name: "once loaded, the page works offline", run: async ({ open, server, note }) => {
    const page = await open();
    await page.load();
    // Ready once the worker has kept every file and taken over.
    await page.waitFor(() => navigator.serviceWorker.controller?.state === "activated", null,
                       { timeout: 15000, what: "the service worker to take over" });
    // The server gone, and the browser offline where it can be.
    server.down = true;
    try {
      const offline = await page.setOffline(true);
      note(offline ? "browser offline, server gone" : "server gone (the browser cannot go offline)");
      await page.reload();
    } finally {
      server.down = false;
      await page.setOffline(false);
    }
  } },

  // The link to the licences: small, at the page's bottom edge and clear
  // of the window, a link a reader finds by its name, in the tab order,
  // followed with the keyboard; the licences' page comes under the site's
  // strict policy, and offline from the worker, with the notes it lists.
  { name: "the link 「ライセンス」 at the page's bottom edge opens the licences by keyboard, offline too",
    run: async ({ open, server, layout, shot }) => {
      const page = await open();
      await page.load();
      const { origin } = await page.look();
      const link = await page.evaluate(() => {
        const a = document.querySelector('footer a[href="licenses/index.html"]');
        if (!a)
          return null;
        const r = a.getBoundingClientRect();
        return { text: a.textContent, tabIndex: a.tabIndex, fontSize: parseFloat(getComputedStyle(a).fontSize),
                 left: r.left, top: r.top, right: r.right, bottom: r.bottom, pageHeight: innerHeight,
                 pageWidth: document.documentElement.clientWidth };
      });
      assert.ok(link, "no link to licenses/index.html in the page's footer");
      assert.deepEqual([link.text, link.tabIndex], ["ライセンス", 0], "the link's words and place in the tab order");
      assert.ok(link.fontSize <= 13, `the link's font is ${link.fontSize} px`);
      assert.ok(link.bottom <= link.pageHeight && link.bottom >= link.pageHeight - 24 && link.right <= link.pageWidth,
                `the link is not at the page's bottom edge: ${JSON.stringify(link)}`);
      const w = layout.window;
      const clear = link.top >= origin.y + w.ClientHeight || link.left >= origin.x + w.ExpandedClientWidth;
      assert.ok(clear, `the link ${JSON.stringify(link)} is over the window at ${JSON.stringify(origin)}`);
      await shot(page, "licences-link-1x");
      const headers = (await fetch(server.url + "/licenses/index.html")).headers;
      assert.equal(headers.get("content-security-policy"), await policy(), "the licences' page's policy");
      await page.serviceWorkerInCharge();
      server.down = true;
      try {
        await page.setOffline(true);
        await page.evaluate(() => document.querySelector("footer a").focus());
        await page.press("Enter");
        // Asked while the page goes, the question may fail.
        const shown = await page.until(() => page.driver.evaluate(() => location.pathname.endsWith("/licenses/index.html") &&
          document.readyState === "complete" && document.title).catch(() => undefined), (title) => title,
        { timeout: 10000, what: "the licences' page" });
        assert.match(shown, /ライセンス/);
        const notes = await page.evaluate(async () => {
          const readme = await fetch(document.querySelector('a[href="README.txt"]').href);
          return { status: readme.status, text: await readme.text(),
                   links: [...document.querySelectorAll("li a")].map((a) => a.getAttribute("href")) };
        });
        assert.equal(notes.status, 200, "README.txt offline");
        assert.match(notes.text, /GPL-3\.0-or-later/);
        assert.ok(notes.links.includes("GPL-3.0-or-later.txt") && notes.links.includes("third-party.txt"),
                  "the licences' page lists " + notes.links.join(" "));
      } finally {
        server.down = false;
        await page.setOffline(false);
      }
    } },

  { name: "sharp at a device pixel ratio of 2", run: async ({ open, shot }) => {
    const page = await open({ ratio: 2 });
    await page.load();
    const [pixels, css] = await page.evaluate(() => {
      const canvas = document.querySelector("#screen canvas");
      return [canvas.width, canvas.clientWidth];
    });
    assert.equal(pixels, 2 * css, `canvas pixels ${pixels} for ${css} CSS pixels`);
    await page.click("ButtonSet");
    await page.waitForWindow((w) => w.expanded, "widened");
    await shot(page, "expanded-2x");
  } },

  { name: "the window is centred when first shown and again when the page is resized",
    run: async ({ open, layout }) => {
      const page = await open();
      await page.load();
      const narrowed = layout.window.CollapsedClientWidth;
      const centred = ([width, height]) => (w) =>
        Math.abs(w.origin.x - (width - narrowed) / 2) <= 1 && Math.abs(w.origin.y - (height - layout.window.ClientHeight) / 2) <= 1;
      await page.waitForWindow(centred([800, 600]), "centred on the 800x600 page");
      await page.resize(1000, 700);
      await page.waitForWindow(centred([1000, 700]), "centred on the page resized to 1000x700");
    } },

  // As a desktop window keeps its left edge; only where the widened window
  // would pass the page's right edge does it move left, just so far, and
  // back when narrowed. On an 800-pixel page that is 2 pixels; on a
  // 1024-pixel one, none.
  { name: "「せってい」 and 「ほぞんしない」 keep the window's place", run: async ({ open, layout }) => {
    const widenedWidth = layout.window.ExpandedClientWidth;
    for (const [width, height] of [[1024, 768], [800, 600]]) {
      const page = await open({ width, height });
      await page.load();
      const { origin, page: [pageWidth] } = await page.look();
      const at = (x) => (w) => w.origin.x === x && w.origin.y === origin.y;
      const expected = Math.max(0, Math.min(origin.x, pageWidth - widenedWidth));
      await page.click("ButtonSet");
      const widened = await page.waitForWindow((w) => w.expanded, "widened");
      assert.ok(at(expected)(widened),
                `widened on a ${pageWidth}-pixel page, the window moved from ${JSON.stringify(origin)} to ` +
                `${JSON.stringify(widened.origin)} (expected x ${expected})`);
      await page.click("ButtonCancel");
      const narrowed = await page.waitForWindow((w) => !w.expanded, "narrowed");
      assert.ok(at(origin.x)(narrowed),
                `narrowed on a ${pageWidth}-pixel page, the window moved from ${JSON.stringify(origin)} to ` +
                `${JSON.stringify(narrowed.origin)}`);
      // One page at a time: WebKit's driver holds one session only.
      await page.close();
    }
  } },

  { name: "on a page narrower than the widened window (400 wide, or the narrowest the engine allows) the window stays on it and the panel can be reached",
    run: async ({ open, layout, note, narrowestPage }) => {
      // A phone's width, or as near as the browser's window goes.
      const width = Math.max(400, narrowestPage);
      const page = await open({ width, height: 700 });
      await page.load();
      const first = await page.look();
      assert.ok(first.origin.x >= 0 && first.origin.y >= 0, "narrowed, off the page at " + JSON.stringify(first.origin));
      await page.click("ButtonSet");
      const w = await page.waitForWindow((l) => l.expanded, "widened");
      const right = w.origin.x + layout.window.ExpandedClientWidth;
      const scroll = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight,
                                                getComputedStyle(document.body).overflow]);
      note(`widened on a ${width}x700 page: window at ${w.origin.x},${w.origin.y}, right edge ${right}; ` +
           `page scrolls to ${scroll[0]}x${scroll[1]} (body overflow ${scroll[2]})`);
      assert.ok(w.origin.x >= 0 && w.origin.y >= 0, "widened, off the page at " + JSON.stringify(w.origin));
      assert.ok(right <= width || scroll[0] >= right, `the panel's right edge ${right} is off the page, which does not scroll`);
    } },

  { name: "two copies on one host keep their own settings", run: async ({ open }) => {
    const page = await open();
    await page.load("/class2/");
    await page.waitForWindow((w) => !w.covered, "of /class2/ with the boy and the car");
    await page.load("/class1/");
    await widenAndCover(page);
    await page.click("ButtonOK");
    await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
    const keys = await page.evaluate(() => Object.keys(localStorage).sort());
    assert.deepEqual(keys, ["class1/rukatto.ini"], "the keys stored");
    assert.ok((await page.stored("/class1/")).includes("HideMC=1"), "/class1/'s settings");
    await page.load("/class2/");
    await page.waitForWindow((w) => !w.covered, "of /class2/ with the boy and the car still shown");
    await page.load("/class1/");
    await page.waitForWindow((w) => w.covered, "of /class1/ with the boy and the car hidden");
  } },

  { name: "a class's settings file beside the page sets a fresh device, offline too, until the device's own 「ほぞん」",
    run: async ({ open, server, layout, note }) => {
      assert.ok(classFile.includes("HideMC=1") && classFile.includes(`SequenceN=${Short.SequenceN}`));
      const page = await open();
      await page.load("/class3/");
      await page.waitForWindow((w) => w.covered, "of /class3/ with the boy and the car hidden, as its class file says");
      await page.clearSamples();
      await page.seen("Y/R", 3000);
      // Offline the worker's copy of the class file serves: taken through
      // the worker once it is in charge.
      await page.serviceWorkerInCharge();
      await page.reload();
      server.down = true;
      try {
        note(await page.setOffline(true) ? "browser offline, server gone" : "server gone (the browser cannot go offline)");
        await page.reload();
        await page.waitForWindow((w) => w.covered, "offline, with the class file's settings");
      } finally {
        server.down = false;
        await page.setOffline(false);
      }
      // The device's own file from its first 「ほぞん」 on, made from the
      // class's.
      await page.click("ButtonSet");
      await page.waitForWindow((w) => w.expanded, "widened");
      await page.click("CheckBox1");
      await page.waitForWindow((w) => !w.covered, "with the boy and the car shown");
      await page.click("ButtonOK");
      await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
      assert.equal(await page.stored(), classFile.replace("HideMC=1", "HideMC=0"));
      await page.reload();
      await page.waitForWindow((w) => !w.covered, "with the device's own settings, not the class file's");
      // One page at a time: WebKit's driver holds one session only.
      await page.close();
      // No class file (404), or one the server fails to send (500): the
      // defaults, and no error on the page.
      for (const path of ["/class1/", "/broken/"]) {
        const fresh = await open();
        await fresh.load(path);
        await fresh.clearSamples();
        await noStepFor(fresh, 1500, `in the first 1.5 s of ${path}, whose car blue lasts ${layout.defaults.SequenceN / 1000} s`);
        assert.ok(!(await fresh.look()).covered, `${path} covered the boy and the car`);
        await fresh.close();
      }
    } },

  { name: "a copy in the folder /3年1組/ runs, keeps its settings under that name and says it in the refused-save box",
    run: async ({ open, shot }) => {
      const page = await open();
      await page.load("/3年1組/");
      await widenAndCover(page);
      await page.click("ButtonOK");
      await page.waitForWindow((w) => !w.expanded, "narrowed after 「ほぞん」");
      assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), ["3年1組/rukatto.ini"]);
      // Gone again, and no room for it.
      await page.evaluate(() => localStorage.clear());
      await refusedSave(page);
      // The folder's kanji are beyond the program's own texts: drawn anew
      // once the larger font has come.
      await page.keepPixels();
      await page.waitFor(() => performance.getEntriesByType("resource").some((e) => e.name.endsWith("/RukattoGothicJIS0208.ttf")),
                         null, { what: "the page to fetch the font with all of JIS X 0208" });
      await page.waitFor(() => window.__rukattoTest.changed() > 0, null, { what: "the box drawn anew in that font" });
      await shot(page, "refused-folder-1x");
      const text = await page.waitFor(() => document.querySelector('#mirror [data-role="dialog"]')?.textContent, null,
                                      { what: "the box in the mirror" });
      assert.ok(text.includes("/3年1組/rukatto.ini に書き込めません"), "the box says: " + text);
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

  ...updateSetups.map(({ name }, index) => ({
    name: `a new version reaches the device whole, served with ${name}`,
    run: async ({ open, server, note }) => {
      const update = server.updateServers[index];
      await update.lay();
      const page = await open();
      const covered = settingsFile({ ...Short, HideMC: 1 });
      await page.load("/", { settings: covered, origin: update.url });
      await page.serviceWorkerInCharge();
      // Visits under the worker: what it keeps is now in the HTTP cache too.
      await page.reload();
      // The check for a new worker that the visit starts (a second after it)
      // ends before the server changes: one that met the server half way
      // through the change would rightly keep the first build, and the
      // browser may not look again at once.
      await sleep(1500);
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      const second = await update.lay("the second build");
      // This visit finds the new worker; the page runs on as it came.
      await page.reload();
      const kept = await page.waitFor(async (expected) => {
        // The files kept, whatever caches hold them (a worker that is being
        // replaced may leave an empty one).
        const names = [];
        for (const name of (await caches.keys()).filter((name) => name.startsWith("rukatto "))) {
          if ((await (await caches.open(name)).keys()).length)
            names.push(name);
        }
        const kept = {};
        for (const name of names) {
          const cache = await caches.open(name);
          for (const request of await cache.keys()) {
            const digest = await crypto.subtle.digest("SHA-256", await (await cache.match(request)).arrayBuffer());
            const file = new URL(request.url).pathname.slice(1) || "./";
            kept[`${names.length > 1 ? name.slice(-16) + " " : ""}${file}`] =
              "sha256-" + btoa(String.fromCharCode(...new Uint8Array(digest)));
          }
        }
        window.__rukattoTest.kept = kept;
        const same = Object.keys(expected).length === Object.keys(kept).length &&
                     Object.entries(expected).every(([file, hash]) => kept[file] === hash);
        return same && kept;
      }, second, { timeout: 30000, what: "the worker to keep the second build's files, and only them" })
        .catch(async (e) => {
          const kept = await page.evaluate(() => window.__rukattoTest.kept);
          const old = Object.entries(kept ?? {}).filter(([file, hash]) => second[file] !== hash).map(([file]) => file);
          e.message += `\n   kept other than the second build's: ${old.join(", ") || "-"}`;
          throw e;
        });
      note(`kept ${Object.keys(kept).length} files, all the second build's`);
      // The next visit runs the second build, with the settings kept.
      await page.reload();
      assert.ok(await page.evaluate(() => {
        const walker = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
        while (walker.nextNode())
          if (walker.currentNode.data.includes("the second build"))
            return true;
        return false;
      }), "the page is not the second build's");
      await page.waitForWindow((w) => w.covered, "of the second build, with the settings saved before");
      assert.equal(await page.stored(), covered);
    } })),
];

// 「せってい」, then the hide box ticked: the boy and the car covered. Between
// the two, whatever the check wants of the widened window.
async function widenAndCover(page, whenWidened = async () => {}) {
  await page.click("ButtonSet");
  await page.waitForWindow((w) => w.expanded, "widened");
  await whenWidened();
  await page.click("CheckBox1");
  await page.waitForWindow((w) => w.covered, "with the boy and the car covered");
}

// A click or key that switches between automatic and manual: done once the
// placard (「じどう」/「しゅどう」) has changed. The samples start afresh.
async function switchMode(page, act) {
  const placard = await page.evaluate(() => window.__rukattoTest.region("LabelAM"));
  await act();
  await page.waitFor((before) => [window.__rukattoTest.region("LabelAM")].find((now) => now && now !== before), placard,
                     { what: "the placard じどう/しゅどう to change" });
  await page.clearSamples();
}

// Nothing steps for a while: a span with nothing to wait for but time. The
// walk lamp's blinking goes on by itself and is no step.
async function noStepFor(page, ms, when) {
  const phase = (state) => state.replace("/-", "/B");
  const before = await page.evaluate(() => window.__rukattoTest.state);
  await page.clearSamples();
  await sleep(ms);
  const steps = (await page.samples()).filter(([, state]) => phase(state) !== phase(before));
  assert.deepEqual(steps, [], `stepped ${when}`);
}

// 「せってい」 and 「ほぞん」 with the page's storage full: the browser refuses
// the write, and the error box opens.
async function refusedSave(page) {
  await page.evaluate(() => {
    let chunk = "x".repeat(1 << 20);
    for (let i = 0; chunk.length >= 16; ++i) {
      try { localStorage.setItem("filler" + i, chunk); } catch { chunk = chunk.slice(chunk.length / 2); }
    }
  });
  await page.click("ButtonSet");
  await page.waitForWindow((w) => w.expanded, "widened");
  await page.keepPixels();
  await page.click("ButtonOK");
  await waitForBox(page, "the error box");
}

// A message box over the window: a large change since the pixels were kept.
function waitForBox(page, what) {
  return page.waitFor(() => window.__rukattoTest.changed() > 6000, null, { what });
}

// The page that cannot start, as every such page shows it: within a few
// seconds, the words for the child, the teacher's line (holding words),
// the button that starts again, and neither the first look nor the bar;
// nothing stored. `shoot` takes the screenshot then. The button loads the
// page anew, with the same message.
async function saysItCannotStart(page, words, shoot) {
  const said = await page.waitFor(() => {
    const button = document.querySelector("#message button");
    return button && !document.getElementById("message").hidden &&
      { child: document.getElementById("message-text").textContent, teacher: document.getElementById("message-detail").textContent,
        button: button.textContent, preview: !!document.getElementById("preview"),
        bar: !document.querySelector('[role="progressbar"]').hidden };
  }, null, { timeout: 5000, what: "the message that the program cannot start" });
  await shoot();
  assert.deepEqual({ ...said, teacher: said.teacher.includes(words) },
                   { child: "うごかせません。せんせいに みせてね。", teacher: true, button: "もういちど はじめる",
                     preview: false, bar: false }, "the teacher's line: " + said.teacher);
  assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), []);
  await page.evaluate(() => { window.__rukattoBefore = true; setTimeout(() => document.querySelector("#message button").click()); });
  for (const until = Date.now() + 5000; ;) {
    // Asked while the page goes, the question may fail.
    if (await page.evaluate(() => !window.__rukattoBefore && !!document.querySelector("#message button")).catch(() => false))
      break;
    assert.ok(Date.now() < until, "the page was not loaded anew with the message again by its button");
    await sleep(50);
  }
}
