// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The first frame the program draws on the page: a draw call into the
// canvas's own picture (not into a framebuffer of its own), seen by
// standing in, once, for the canvas's getContext and then for the WebGL
// context's drawArrays and drawElements. `then` runs at the animation frame
// after it, so that the window's first look and the loading line can go
// with no frame that shows neither. Needs the program's canvas, before the
// program asks it for a context.

export function whenDrawn(canvas, then) {
  const getContext = canvas.getContext;
  canvas.getContext = function (type, attributes) {
    const context = getContext.call(this, type, attributes);
    if (!context || !String(type).startsWith("webgl"))
      return context;
    delete canvas.getContext;
    const own = Object.getPrototypeOf(context);
    const drawn = () => {
      if (context.getParameter(context.FRAMEBUFFER_BINDING) !== null)
        return;
      delete context.drawArrays;
      delete context.drawElements;
      requestAnimationFrame(then);
    };
    context.drawArrays = function (...args) {
      own.drawArrays.apply(this, args);
      drawn();
    };
    context.drawElements = function (...args) {
      own.drawElements.apply(this, args);
      drawn();
    };
    return context;
  };
}
