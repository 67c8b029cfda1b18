// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether the browser can draw with WebGL, asked once, after the downloads
// have begun and the first look is painted (making a context holds the
// page a while), and the context let go at once. Needs nothing of the page.

// Once the page has painted; in a hidden tab, which paints nothing, soon.
export const painted = () => new Promise((ok) => {
  requestAnimationFrame(() => setTimeout(ok));
  setTimeout(ok, 250);
});

export function webGLWorks() {
  try {
    const context = document.createElement("canvas").getContext("webgl");
    context?.getExtension("WEBGL_lose_context")?.loseContext();
    return !!context;
  } catch (e) {
    return false;
  }
}
