#include "SettingsStorage.h"

#include "SettingsFile.h"
#include "SettingsText.h"
#include "SignalState.h"

#include <optional>

#include <emscripten.h>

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
// the program starts (index.html). A device reads it until it has saved a
// file of its own; its first save starts from the class's file, as a desktop
// save keeps what else the file holds.

// clang-format off
EM_JS(int, rukatto_page_folder, (char *buffer, int size), {
    let folder = location.pathname.replace(/[^/]*$/, "");
    try {
        folder = decodeURIComponent(folder);
    } catch (e) {
        // Not valid percent-encoding: the folder as the address has it.
    }
    if (buffer)
        stringToUTF8(folder, buffer, size);
    return lengthBytesUTF8(folder);
});

// -1: nothing stored; -2: the storage refused to answer.
EM_JS(int, rukatto_stored_length, (const char *key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        return value === null ? -1 : lengthBytesUTF8(value);
    } catch (e) {
        console.warn("localStorage: not read (" + e.message + ")");
        return -2;
    }
});

EM_JS(void, rukatto_stored_copy, (const char *key, char *buffer, int size), {
    try {
        stringToUTF8(window.localStorage.getItem(UTF8ToString(key)) || "", buffer, size);
    } catch (e) {
        console.warn("localStorage: not read (" + e.message + ")");
        stringToUTF8("", buffer, size);
    }
});

EM_JS(int, rukatto_store, (const char *key, const char *value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    } catch (e) {
        console.warn("localStorage: not written (" + e.message + ")");
        return 0;
    }
    // Asks the browser to keep the site's storage when it runs short of
    // space, once there is something of the user's in it. Where it asks the
    // user (Firefox), it asks right after they pressed "ほぞん".
    if (navigator.storage && navigator.storage.persist)
        navigator.storage.persist().catch((e) => console.warn("storage: not made persistent (" + e.message + ")"));
    return 1;
});

EM_JS(int, rukatto_class_file_length, (), {
    const bytes = Module.rukattoClassFile;
    return bytes ? bytes.length : 0;
});

EM_JS(void, rukatto_class_file_copy, (char *buffer, int size), {
    HEAPU8.set(Module.rukattoClassFile.subarray(0, size), buffer);
});
// clang-format on

namespace {

// The file's path as the error message names it: the page's folder and the
// program's name, since the browser runs no executable file.
const QString &filePath()
{
    static const QString path = [] {
        QByteArray folder(rukatto_page_folder(nullptr, 0) + 1, '\0');
        rukatto_page_folder(folder.data(), int(folder.size()));
        folder.chop(1);
        return QString::fromUtf8(folder) + QStringLiteral("rukatto.ini");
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
    const int length = rukatto_stored_length(storageKey().constData());
    if (length == -2)
        return {.refused = true};
    if (length < 0)
        return {};
    QByteArray base64(length + 1, '\0');
    rukatto_stored_copy(storageKey().constData(), base64.data(), int(base64.size()));
    base64.chop(1);
    return {.bytes = QByteArray::fromBase64(base64)};
}

// The class's file as the page fetched it; empty when there was none.
QByteArray classFile()
{
    QByteArray bytes(rukatto_class_file_length(), '\0');
    if (!bytes.isEmpty())
        rukatto_class_file_copy(bytes.data(), int(bytes.size()));
    return bytes;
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
