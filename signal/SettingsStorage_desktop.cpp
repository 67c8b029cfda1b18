// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsStorage.h"

#include "SettingsFile.h"

// The program's settings file: the INI file beside the executable. (The
// browser keeps it in the page's storage: SettingsStorage_web.cpp.)
void LoadSettings()
{
    SettingsFile::load(Signal, SettingsFile::path());
}

void SaveSettings()
{
    SettingsFile::save(Signal, SettingsFile::path());
}
