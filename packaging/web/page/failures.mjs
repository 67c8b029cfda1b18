// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The words of each failure: what the teacher's line says when the program
// cannot start, each a CannotStart, whose message is that line; any other
// error is said as it is. Needs nothing.

// A start that cannot go on: what the teacher's line says.
export class CannotStart extends Error {}

// The teacher's line for an error.
export const teachersLine = (error) =>
  error instanceof CannotStart ? error.message : `うまく動きませんでした（${error}）。`;

// The site's index.html opened as a file (double-clicked in the unpacked
// zip), in words for what the teacher can do instead.
export const openedAsFile = () => new CannotStart(
  "ファイルとして開いたため、動かせません。これはウェブサーバーに置いて使うプログラムです。" +
  "フォルダーを学校のウェブサーバーに置いてください（手順は説明書「Rukatto in the browser」docs/web-server.md）。" +
  "Windows のパソコンなら、Windows 版のプログラムを使ってください。");

export const noWasm = () =>
  new CannotStart("このブラウザーは WebAssembly を使えないため、動かせません。新しいブラウザーで開いてください。");

export const wasmRefused = () => new CannotStart(
  "サーバーのセキュリティ設定（Content-Security-Policy）が WebAssembly を許していません。" +
  "script-src に 'wasm-unsafe-eval' を加えてください。");

export const noWebGL = () => new CannotStart(
  "このブラウザーでは WebGL（画面をえがく機能）が使えません。ブラウザーの設定やグラフィックスの制限を確かめてください。");

export const memoryRefused = () => new CannotStart(
  "メモリーが足りないため動かせません。ほかのタブやアプリを閉じてから開き直してください。");
export const isMemory = (error) => error instanceof RangeError || /memory/i.test(String(error));

// A file that did not come whole: no response at all (null), or the
// server's refusal.
export function notReceived(name, response) {
  if (!response)
    return new CannotStart(`${name} を受け取る途中で通信が切れました。ネットワークを確かめてください。`);
  if (response.status === 404)
    return new CannotStart(`サーバーに ${name} がありません（404 Not Found）。サイトのファイルがそろっているか確かめてください。`);
  return new CannotStart(`サーバーが ${name} を渡しませんでした（${response.status} ${response.statusText}）。`.replace(" ）", "）"));
}
export const notTheBuilds = (name) => new CannotStart(
  `${name} がこの版のものではありません（サーバーの更新の途中か、古い写しを渡すプロキシ）。しばらくして開き直してください。`);
// Where the browser checks the hash itself (no crypto.subtle), it cannot
// say which of the two failed.
export const notReceivedOrNotTheBuilds = (name) => new CannotStart(
  `${name} を受け取れないか、この版のものではありません。しばらくして開き直してください。`);

// A script the browser would not run, whole and the build's: the policy's
// refusal, or the browser's own.
export const scriptRefused = (name, byPolicy) => new CannotStart(byPolicy
  ? `サーバーのセキュリティ設定（Content-Security-Policy）が ${name} を許していません。`
  : `ブラウザーが ${name} を動かしませんでした。`);

// The program stopped (its abort's or exit's words).
export const programStopped = (what) => new CannotStart(`プログラムが止まりました（${what}）。`);
