// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalState.h"

#include <QString>

// The settings file: an INI file beside the executable, read and written
// whole. What its content means is SettingsText's matter; this is where the
// file is and how it is read and safely replaced.
namespace SettingsFile {

// The executable's path with its extension replaced by ".ini" (appended when
// the name has none). The extension starts at the last "." after the last
// folder separator: "/" here, "\" or ":" on Windows.
QString pathForExecutable(const QString &executablePath);

// The settings file of the running executable.
QString path();

// The largest settings file read whole or replaced, in bytes. A settings file
// holds a few lines; this leaves room for any comments and other programs'
// sections while a load or save needs a few megabytes at most, whatever file
// is there (a file of line ends alone has one line record per byte).
inline constexpr qint64 MaximumSize = qint64(1024) * 1024;

// Fills every setting of state from the file at filePath, key by key,
// defaults for anything missing or unreadable. Never fails, never writes.
// Of a file larger than MaximumSize only the lines within its first
// MaximumSize bytes are read.
void load(SignalState &state, const QString &filePath);

// Writes every setting into the file at filePath, keeping every other
// byte of the file as it was: in one atomic replacement, with the old file's
// mode, owner and group, where the folder and the system allow it; otherwise
// (a writable file in a folder that is not, an owner this user cannot give
// a file) by writing the existing file in place. Throws Error
// "<path> に書き込めません" when the file cannot be written, is marked
// read-only, or is larger than MaximumSize (it could not be kept whole); the
// old file is then left untouched, as far as the system allows.
void save(const SignalState &state, const QString &filePath);

// Throws Error "<path> に書き込めません": a save of the file at filePath was refused.
[[noreturn]] void refuseWrite(const QString &filePath);

} // namespace SettingsFile
