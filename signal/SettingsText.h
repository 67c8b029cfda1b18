// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalState.h"

#include <QByteArray>

// The settings file's content, bytes in and bytes out, with no file behind
// it: an INI text whose [Form] section holds the keys of Settings::All. Read
// and rewritten in the encoding it has: UTF-8 (a byte order mark kept where
// there is one), the Shift-JIS that Windows programs write, or UTF-16 with
// its byte order mark.
namespace SettingsText {

// Converts a value text to an integer: values as the program writes them,
// and the hexadecimal forms "$1F40", "x1F40", "0x1F40". Any text that breaks
// the rules gives defaultValue. Only the first 2047 characters count.
int convertValue(const QByteArray &text, int defaultValue);

// Fills every setting of state from content, key by key, defaults for
// anything missing or unreadable; only each field's low bits are kept.
void read(SignalState &state, const QByteArray &content);

// As read(), for the first bytes of content too long to read whole: the last
// line of beginning is left out, as where it ends is not known, so a value
// cut short ("SequenceN=80" of "SequenceN=8000") is never read.
void readBeginning(SignalState &state, const QByteArray &beginning);

// The content with every setting of state written into it, every other
// byte as it was: each value replaced where it stands, missing keys added
// after the section's last key (ending their lines as the section's own
// lines do), a missing section added at the end.
QByteArray updatedContent(const QByteArray &content, const SignalState &state);

} // namespace SettingsText
