// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's accessible tree as the page's own elements. The screen
// readers of Chromebooks and iPads read the page, and the program draws on a
// canvas; Qt 6.4 puts nothing of its own there. The program hands over what a
// reader finds (window/Mirror_web.cpp: Qt's roles, names, values, states and
// places) whenever it changes, and this keeps one element for each part of
// a role it knows (`roles`), over the place where it is drawn: buttons as
// buttons, the sliders as range inputs with their value in seconds, the hide
// box as a check box, texts as text. A part of another role, or a text
// without words, has no element: its parts stand in its place.
// They draw nothing and let every pointer through to the canvas. Each is
// clipped to its parent's box (the page's style), as the window clips its
// widgets: the settings of the narrowed window lie outside the window's
// element, and a reader's tree says they are offscreen. The canvas,
// which keeps the keyboard, owns them, and names the one that has the
// program's focus as its active descendant. What a reader does to an element
// goes back to the program, as a click or a user's move would.
"use strict";
window.rukattoMirror = (() => {
  // Qt's accessible roles (QAccessible::Role) the mirror has an element for,
  // each by the name its element carries in data-role.
  const roles = { 0x09: "window", 0x12: "dialog", 0x14: "group", 0x29: "text", 0x2B: "button", 0x2C: "checkbox",
                  0x33: "slider" };
  const elements = new Map();   // id -> element
  let container = null, canvas = null, act = () => {}, warned = false;

  function set(element, name, value) {
    if (value === null || value === undefined || value === false) {
      if (element.hasAttribute(name))
        element.removeAttribute(name);
    } else if (element.getAttribute(name) !== String(value)) {
      element.setAttribute(name, String(value));
    }
  }

  function make(node, role) {
    let element;
    switch (role) {
    case "button":
      element = document.createElement("button");
      element.type = "button";
      element.addEventListener("click", () => act(node.id, "press", 0));
      break;
    case "checkbox":
      element = document.createElement("input");
      element.type = "checkbox";
      // The program says what the box shows; a reader's click asks it.
      element.addEventListener("click", (event) => {
        event.preventDefault();
        act(element.dataset.id, "press", 0);
      });
      break;
    case "slider":
      element = document.createElement("input");
      element.type = "range";
      element.addEventListener("input", () => act(element.dataset.id, "value", Number(element.value)));
      break;
    default:
      element = document.createElement("div");
    }
    element.id = "mirror-" + node.id;
    element.dataset.id = node.id;
    element.dataset.role = role;
    if (element.tagName !== "DIV") {
      // Not in the page's tab order: Tab is the program's own. A reader
      // that moves the focus here moves the program's, and the keys go on
      // to the program.
      element.tabIndex = -1;
      element.addEventListener("focus", () => {
        act(element.dataset.id, "focus", 0);
        canvas?.focus({ preventScroll: true });
      });
    }
    return element;
  }

  // Shows node in parent from its index'th child on, where origin is the
  // node of parent's element; returns how many elements it placed there.
  function show(node, parent, origin, seen, index) {
    const role = roles[node.role];
    if (!role || (role === "text" && !node.name))
      return showAll(node.children, parent, origin, seen, index) - index;
    let element = elements.get(node.id);
    if (!element || element.dataset.role !== role) {
      element?.remove();
      element = make(node, role);
      elements.set(node.id, element);
    }
    seen.add(node.id);
    if (parent.children[index] !== element)
      parent.insertBefore(element, parent.children[index] ?? null);
    const style = `left:${node.x - origin.x}px;top:${node.y - origin.y}px;width:${node.w}px;height:${node.h}px`;
    set(element, "style", style);
    switch (role) {
    case "window":
      set(element, "role", "none");
      break;
    case "dialog":
      set(element, "role", "alertdialog");
      set(element, "aria-modal", "true");
      set(element, "aria-label", node.name);
      break;
    case "group":
      set(element, "role", "group");
      set(element, "aria-label", node.name);
      break;
    case "text":
      if (element.textContent !== node.name)
        element.textContent = node.name;
      break;
    case "button":
      if (element.textContent !== node.name)
        element.textContent = node.name;
      break;
    case "checkbox":
      set(element, "aria-label", node.name);
      if (element.checked !== node.checked)
        element.checked = node.checked;
      break;
    case "slider": {
      set(element, "aria-label", node.name);
      set(element, "min", node.min);
      set(element, "max", node.max);
      // One of what the value's text shows, as the program hands it: a
      // whole second, or a tenth.
      set(element, "step", node.step);
      set(element, "aria-valuetext", node.valueText);
      if (element.value !== String(node.value))
        element.value = String(node.value);
      break;
    }
    }
    set(element, "aria-description", node.description && node.description !== node.valueText ? node.description : null);
    const placed = showAll(node.children, element, node, seen, 0);
    while (element.children.length > placed)
      element.lastElementChild.remove();
    return 1;
  }

  // Shows each of nodes in turn from parent's index'th child on; returns
  // the index after the last placed.
  function showAll(nodes, parent, origin, seen, index) {
    for (const node of nodes ?? [])
      index += show(node, parent, origin, seen, index);
    return index;
  }

  function update(tree, action) {
    act = action;
    container ??= document.getElementById("mirror");
    canvas ??= document.getElementById("qtcanvas");
    if (!container) {
      if (!warned)
        console.warn("#mirror: no element for the mirror on the page, so a reader finds nothing of the program");
      warned = true;
      return;
    }
    const seen = new Set();
    const placed = showAll(tree.roots, container, { x: 0, y: 0 }, seen, 0);
    while (container.children.length > placed)
      container.lastElementChild.remove();
    for (const [id, element] of elements) {
      if (!seen.has(id)) {
        element.remove();
        elements.delete(id);
      }
    }
    // A message box is modal: the window behind it is not for reading.
    const modal = tree.roots.some((root) => roles[root.role] === "dialog");
    for (const root of tree.roots)
      set(elements.get(root.id), "aria-hidden", modal && roles[root.role] === "window" ? "true" : null);
    set(canvas, "aria-activedescendant", elements.has(tree.focus) ? "mirror-" + tree.focus : null);
  }

  return { update };
})();
