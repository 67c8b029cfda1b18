// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The page's zoom, in the browser: the program draws at the pixel ratio it
// reads from the page, and stays sharp when the page is zoomed or pinched.
// Browser only.
namespace PageZoom {

// The most pixel ratio the program draws at, a pinch counted in, as its
// memory allows (packaging/Web.cmake). The page takes it from the window's
// facts (packaging/web/layout_dump.cpp).
inline constexpr int MostPixelRatio = 4;

// Before the application is made, as Qt reads the pixel ratio when it makes
// its screen: a pinch counts into the ratio (the browser counts only its own
// zoom in), up to MostPixelRatio, and is told with a resize, as the
// browser's zoom is.
void countPinch();

// Once the application has made its screen, so that Qt has followed a change
// of the ratio first: every window made anew when the ratio changes.
void redrawOnRatioChange();

} // namespace PageZoom
