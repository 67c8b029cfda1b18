// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program's own load and save of its settings, into and from Signal:
// the settings file beside the executable, or in the browser the page's
// storage. One file per platform (SettingsStorage_desktop.cpp,
// SettingsStorage_web.cpp).
void LoadSettings();
void SaveSettings();
