// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsStorage.h"

#include "SettingsFile.h"
#include "SettingsStorage_web.h"
#include "SettingsText.h"
#include "SignalState.h"

#include <optional>

// In the browser the settings file lives in the page's local storage, as the
// base64 of its bytes: the same bytes and the same rules as beside a desktop
// program. As each copy of the desktop program has the file beside it, each
// copy of the page has its own, named after the page's folder: the browser
// keeps one storage for a whole site, and a school's server may hold a copy
// for each class. The site's top folder keeps the key "rukatto.ini"; a copy
// at /class1/ has "class1/rukatto.ini". The storage answers at once, so a
// refusal (a full quota, storage blocked for the site) is known before
// "ほぞん" closes the panel.
//
// A school sets a whole class as a desktop folder's file sets every copy made
// of it: with a rukatto.ini beside the page, which the page fetches before
// the program starts (SettingsStorage_web.h). A device reads it until it has saved a
// file of its own; its first save starts from the class's file, as a desktop
// save keeps what else the file holds.

namespace {

// The file's path as the error message names it: the page's folder and the
// program's name, since the browser runs no executable file.
const QString &filePath()
{
    static const QString path = [] {
        char *folder = nullptr;
        const int length = rukatto_page_folder(&folder);
        return QString::fromUtf8(handedOver(folder, length)) + QStringLiteral("rukatto.ini");
    }();
    return path;
}

// The storage key: the path without its leading "/".
const QByteArray &storageKey()
{
    static const QByteArray key = filePath().mid(1).toUtf8();
    return key;
}

// What the device keeps of this page's settings: its own file, none (it has
// never saved), or nothing known when the storage refused to answer.
struct DeviceFile
{
    bool refused = false;
    std::optional<QByteArray> bytes;
};

DeviceFile deviceFile()
{
    char *base64 = nullptr;
    const int length = rukatto_stored(storageKey().constData(), &base64);
    if (length == -2)
        return {.refused = true};
    if (length < 0)
        return {};
    return {.bytes = QByteArray::fromBase64(handedOver(base64, length))};
}

// The class's file as the page fetched it; empty when there was none.
QByteArray classFile()
{
    char *bytes = nullptr;
    const int length = rukatto_class_file(&bytes);
    return handedOver(bytes, length);
}

} // namespace

void LoadSettings()
{
    const DeviceFile own = deviceFile();
    SettingsText::read(Signal, own.bytes ? *own.bytes : classFile());
}

void SaveSettings()
{
    // Merged into the file as it is now, as a desktop save reads the file
    // again: another tab of this page may have saved since this one started.
    // A file that cannot be read is not replaced by one that lacks it.
    const DeviceFile own = deviceFile();
    if (own.refused)
        SettingsFile::refuseWrite(filePath());
    const QByteArray content = SettingsText::updatedContent(own.bytes ? *own.bytes : classFile(), Signal);
    if (!rukatto_store(storageKey().constData(), content.toBase64().constData()))
        SettingsFile::refuseWrite(filePath());
}
