#pragma once

#include "SignalState.h"

#include <QByteArray>
#include <QString>

// The settings file: an INI file beside the executable, section "Form", keys
// "SequenceN", "SequenceS", "Tenmetsu" and "HideMC". Read and written in the
// encoding it has: UTF-8 (a byte order mark kept where there is one), the
// Shift-JIS that Windows programs write, or UTF-16 with its byte order mark.
namespace SettingsFile {

// The executable's path with its extension replaced by ".ini" (appended when
// the name has none). The extension starts at the last "." after the last
// folder separator: "/" here, "\" or ":" on Windows.
QString pathForExecutable(const QString &executablePath);

// The settings file of the running executable.
QString path();

// Converts a value text to an integer: values as the program writes them,
// and the hexadecimal forms "$1F40", "x1F40", "0x1F40". Any text that breaks
// the rules gives defaultValue. Only the first 2047 characters count.
int convertValue(const QByteArray &text, int defaultValue);

// Fills the four settings of state from the file at filePath, key by key,
// defaults for anything missing or unreadable. Never fails, never writes.
void load(SignalState &state, const QString &filePath);

// Writes the four settings into the file at filePath, keeping every other
// byte of the file as it was (keys it adds end their lines as the [Form]
// section's own lines do): in one atomic replacement where the folder
// allows it, otherwise (a writable file in a folder that is not) by writing
// the existing file in place. Throws Error "<path> に書き込めません" when the
// file cannot be written; the old file is then left untouched, as far as the
// system allows.
void save(const SignalState &state, const QString &filePath);

// Throws Error "<path> に書き込めません": a save of the file at filePath was refused.
[[noreturn]] void refuseWrite(const QString &filePath);

} // namespace SettingsFile

// The program's own load and save: the settings file beside the executable,
// into and from Signal.
void LoadSettings();
void SaveSettings();
