// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The class's settings file, which a school may put beside this page
// (rukatto.ini): asked for at once, while the program downloads. None (404,
// 410) or one that cannot be read leaves the program's defaults, as a
// desktop program reads no file; only the second is a failure worth a word.
// A promise of its bytes (a Uint8Array), or of null. Needs nothing.

export const fetchClassFile = () => fetch("rukatto.ini", { cache: "no-cache" })
  .then((response) => response.ok ? response.arrayBuffer()
    : [404, 410].includes(response.status) ? null : Promise.reject(new Error(`${response.status} ${response.statusText}`)))
  .then((bytes) => bytes && new Uint8Array(bytes), (error) => {
    console.warn(`rukatto.ini: not read, the program starts with its defaults (${error.message ?? error})`);
    return null;
  });
