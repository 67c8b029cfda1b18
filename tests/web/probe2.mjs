import { readFile } from "node:fs/promises";
import { chromium } from "playwright-core";
import { serve } from "./server.mjs";
const site = process.argv[2];
const layout = JSON.parse(await readFile("../../build-web/layout.json", "utf8"));
const inPage = `(${(await readFile("in_page.js", "utf8")).trim()})(${JSON.stringify(layout)});`;
const server = await serve(site, inPage);
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"] });
const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
page.on("console", (m) => console.log("console:", m.text()));
page.on("pageerror", (e) => console.log("pageerror:", e.stack || e.message));
const cdp = await page.context().newCDPSession(page);
await cdp.send("Debugger.enable");
cdp.on("Debugger.paused", async (e) => {
  if (e.reason === "exception" || e.reason === "promiseRejection") {
    const d = e.data?.description?.split("\n")[0];
    if (/out of bounds|RuntimeError/.test(d || "")) {
      console.log("PAUSED:", d);
      for (const f of e.callFrames.slice(0, 25)) console.log("   ", f.functionName, f.url.split("/").pop(), f.location.lineNumber);
    }
  }
  await cdp.send("Debugger.resume");
});
await page.goto(server.url + "/");
await page.waitForFunction(() => window.__rukattoTest?.samples.some(([, s]) => s === "B/R"), null, { timeout: 20000 });
const o = await page.evaluate(() => window.__rukattoTest.look().origin);
await cdp.send("Debugger.setPauseOnExceptions", { state: "all" });
const b = layout.widgets.ButtonEnd;
await page.mouse.click(o.x + b.x + b.width / 2, o.y + b.y + b.height / 2);
await new Promise((ok) => setTimeout(ok, 800));
await page.keyboard.press("Enter");
await new Promise((ok) => setTimeout(ok, 3000));
console.log(await page.evaluate(() => document.getElementById("message-text").textContent));
console.log(JSON.stringify(await page.evaluate(() => window.__rukattoTest.errors)));
await browser.close(); await server.close();
