#include "SettingsFile.h"

#include <QCoreApplication>

// Placeholder, being written.
namespace SettingsFile {
QString pathForExecutable(const QString &executablePath) { return executablePath + QStringLiteral(".ini"); }
QString path() { return pathForExecutable(QCoreApplication::applicationFilePath()); }
int convertValue(const QByteArray &, int defaultValue) { return defaultValue; }
void load(SignalState &, const QString &) {}
void save(const SignalState &, const QString &) {}
} // namespace SettingsFile

void LoadSettings() { SettingsFile::load(Signal, SettingsFile::path()); }
void SaveSettings() { SettingsFile::save(Signal, SettingsFile::path()); }
