// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a screen reader finds in the main window, in the program's own words:
// the window as a frame, its children in the reading order it gives; one
// object per signal whose name says which lamp is lit; the marks with what
// they show ("ひと ×"), silent while covered; the sliders named by their
// captions, with their values in seconds. The window tells each change in
// one notice (ReaderNotice.h), which tell() passes on to the platform.
struct ReaderNotice;
class TForm1;

namespace Accessibility {

// Makes the window's objects known to Qt's accessibility, and keeps what no
// reader can reach off the platform's bus. Once per process, before the first
// window is made.
void install();

// Tells a reader what the window's notice says changed: new names of what a
// reader can see, objects shown and hidden.
void tell(const ReaderNotice &notice);

// Tells a reader each notice of window from now on (before it shows: it
// says nothing until then).
void follow(const TForm1 &window);

} // namespace Accessibility
