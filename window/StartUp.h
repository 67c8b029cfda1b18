// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

class TForm1;

// The program's start-up once its application object is made; the desktop,
// the browser and the tests run this one path. The page gets ready
// (PageHost::prepare), the main window is made, then created (FormCreate:
// the settings read, the signal started; an error there is shown, and the
// window comes up all the same, once its box is closed), a screen reader's
// follower is attached, the page takes the window in (PageHost::adopt), and
// the window is shown.
std::unique_ptr<TForm1> startMainWindow();
