import { readFile } from "node:fs/promises";
import { chromium } from "playwright-core";
import { serve } from "./server.mjs";
const site = process.argv[2];
const layout = JSON.parse(await readFile("../../build-web/layout.json", "utf8"));
const inPage = `(${(await readFile("in_page.js", "utf8")).trim()})(${JSON.stringify(layout)});`;
const server = await serve(site, inPage);
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--force-renderer-accessibility"] });
const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
page.on("console", (m) => console.log("console:", m.text()));
page.on("pageerror", (e) => console.log("pageerror:", e.stack || e.message));
await page.goto(server.url + "/");
await page.waitForFunction(() => window.__rukattoTest?.samples.some(([, s]) => s === "B/R"), null, { timeout: 20000 });
await new Promise((ok) => setTimeout(ok, 500));
const cdp = await page.context().newCDPSession(page);
async function tree(title) {
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const lines = [];
  const walk = (n, depth) => {
    const role = n.role?.value, name = n.name?.value ?? "";
    const show = !n.ignored && !["none", "generic", "InlineTextBox"].includes(role);
    const props = (n.properties ?? []).filter((p) => ["focused", "checked", "valuetext", "hidden", "modal", "activedescendant"].includes(p.name)).map((p) => `${p.name}=${JSON.stringify(p.value.value ?? p.value.relatedNodes?.length)}`).join(" ");
    if (show) lines.push("  ".repeat(depth) + `${role} "${name}"${n.value ? " value=" + JSON.stringify(n.value.value) : ""} ${props}`);
    for (const c of n.childIds ?? []) if (byId.has(c)) walk(byId.get(c), show ? depth + 1 : depth);
  };
  walk(nodes[0], 0);
  console.log("== " + title + "\n" + lines.join("\n"));
}
await tree("collapsed");
const o = await page.evaluate(() => window.__rukattoTest.look().origin);
const b = layout.widgets.ButtonSet;
await page.mouse.click(o.x + b.x + b.width / 2, o.y + b.y + b.height / 2);
await new Promise((ok) => setTimeout(ok, 800));
await tree("expanded");
for (let i = 0; i < 5; ++i) { await page.keyboard.press("Tab"); await new Promise((ok) => setTimeout(ok, 200));
  console.log("tab", i, await page.evaluate(() => { const id = document.getElementById("qtcanvas").getAttribute("aria-activedescendant"); const e = id && document.getElementById(id); return id + " " + (e ? (e.getAttribute("aria-label") || e.textContent) : "-") + " active=" + document.activeElement.id; })); }
await page.evaluate(() => { const s = [...document.querySelectorAll("#mirror input[type=range]")][1]; s.value = "5"; s.dispatchEvent(new Event("input")); });
await new Promise((ok) => setTimeout(ok, 500));
console.log(await page.evaluate(() => [...document.querySelectorAll("#mirror input[type=range]")].map((s) => s.getAttribute("aria-valuetext") + "/" + s.value).join(", ")));
await browser.close(); await server.close();
