#include "SettingsFile.h"
#include "SignalState.h"

#include <QFile>

#include <optional>

#include <emscripten.h>

// In the browser the settings file lives in the page's local storage, under
// the file's name, as the base64 of its bytes: the same bytes and the same
// rules as beside a desktop program. The storage answers at once, so a
// refusal (private mode, a full quota, storage blocked for the site) is
// known before "ほぞん" closes the panel. In between, the file is an ordinary
// one in Emscripten's memory file system, where the settings file's own
// code reads and writes it.

// clang-format off
EM_JS(int, rukatto_stored_length, (const char *key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        return value === null ? -1 : lengthBytesUTF8(value);
    } catch (e) {
        return -1;
    }
});

EM_JS(void, rukatto_stored_copy, (const char *key, char *buffer, int size), {
    try {
        stringToUTF8(window.localStorage.getItem(UTF8ToString(key)) || "", buffer, size);
    } catch (e) {
        stringToUTF8("", buffer, size);
    }
});

EM_JS(int, rukatto_store, (const char *key, const char *value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace {

// The browser runs no executable file, so the program's name stands for it.
const QString &filePath()
{
    static const QString path = QStringLiteral("/rukatto.ini");
    return path;
}

constexpr char StorageKey[] = "rukatto.ini";

// The stored bytes; nothing when there are none or the storage is blocked.
std::optional<QByteArray> storedBytes()
{
    const int length = rukatto_stored_length(StorageKey);
    if (length < 0)
        return std::nullopt;
    QByteArray base64(length + 1, '\0');
    rukatto_stored_copy(StorageKey, base64.data(), int(base64.size()));
    base64.chop(1);
    return QByteArray::fromBase64(base64);
}

std::optional<QByteArray> fileBytes()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void setFileBytes(const std::optional<QByteArray> &bytes)
{
    if (!bytes) {
        QFile::remove(filePath());
        return;
    }
    QFile file(filePath());
    if (file.open(QIODevice::WriteOnly))
        file.write(*bytes);
}

} // namespace

void LoadSettings()
{
    setFileBytes(storedBytes());
    SettingsFile::load(Signal, filePath());
}

void SaveSettings()
{
    const std::optional<QByteArray> before = fileBytes();
    SettingsFile::save(Signal, filePath());
    const std::optional<QByteArray> after = fileBytes();
    if (after && rukatto_store(StorageKey, after->toBase64().constData()))
        return;
    // Refused: the file stays as the storage has it.
    setFileBytes(before);
    SettingsFile::refuseWrite(filePath());
}
