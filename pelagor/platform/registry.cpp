#include "platform/registry.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kMaxRegStringBytes = 254;  // 255-byte buffer with its terminator

std::string& Company() {
  static std::string company;
  return company;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string((home && home[0]) ? home : "/tmp") + "/.config";
}

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A key of the INI file: sections are groups; names must not nest.
QString KeyOf(std::string_view section, std::string_view name) {
  QString key = Q(name);
  key.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  if (section.empty()) return key;
  QString group = Q(section);
  group.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  return group + QLatin1Char('/') + key;
}

std::string TextOf(const QVariant& value) {
  // A hand-edited value with unquoted commas comes back as a list.
  if (value.typeId() == QMetaType::QStringList)
    return value.toStringList().join(", ").toStdString();
  return value.toString().toStdString();
}

bool ParseInt32(const std::string& text, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return false;
  *out = static_cast<int>(static_cast<std::uint32_t>(v));  // a DWORD above 2^31 wraps
  return true;
}

int ReadInt(const std::string& file, std::string_view section, std::string_view name,
            int default_value) {
  QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
  const QVariant value = settings.value(KeyOf(section, name));
  int result = default_value;
  if (!value.isValid() || !ParseInt32(TextOf(value), &result)) return default_value;
  return result;
}

std::string ReadText(const std::string& file, std::string_view section, std::string_view name,
                     std::string_view default_value) {
  QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
  const QVariant value = settings.value(KeyOf(section, name));
  std::string text = value.isValid() ? TextOf(value) : std::string(default_value);
  if (text.size() > kMaxRegStringBytes) text.resize(kMaxRegStringBytes);
  return text;
}

bool WriteValue(const std::string& file, std::string_view section, std::string_view name,
                const QString& value) {
  QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
  const QString key = KeyOf(section, name);
  const QVariant before = settings.value(key);
  settings.setValue(key, value);
  settings.sync();
  if (settings.status() == QSettings::NoError) return true;
  // The settings of one file are shared by the whole process: put back what the file still
  // holds, so that no later read returns the value that was never saved.
  if (before.isValid())
    settings.setValue(key, before);
  else
    settings.remove(key);
  return false;
}

}  // namespace

std::string ProductKeyFile() { return ConfigHome() + "/Quenmark/Pelagor.ini"; }

std::string ProfileFile() {
  const std::string& company = Company();
  if (company.empty()) return ConfigHome() + "/Pelagor 3D.ini";
  return ConfigHome() + "/" + company + "/Pelagor 3D.ini";
}

int ReadRegInt(std::string_view name, int default_value) {
  return ReadInt(ProductKeyFile(), {}, name, default_value);
}

std::string ReadRegString(std::string_view name, std::string_view default_value) {
  return ReadText(ProductKeyFile(), {}, name, default_value);
}

bool WriteRegInt(std::string_view name, int value) {
  if (value == kRegNoWrite) return true;
  return WriteValue(ProductKeyFile(), {}, name, QString::number(value));
}

bool WriteRegString(std::string_view name, std::string_view text) {
  return WriteValue(ProductKeyFile(), {}, name, Q(text));
}

bool WriteRegCString(std::string_view name, std::string_view text) {
  if (text.empty()) return true;
  return WriteRegString(name, text);
}

void SetRegistryKey(std::string_view company) {
  std::string c(company);
  for (char& ch : c)
    if (ch == '/' || ch == '\\') ch = '_';
  Company() = c;
}

int GetProfileInt(std::string_view section, std::string_view entry, int default_value) {
  return ReadInt(ProfileFile(), section, entry, default_value);
}

std::string GetProfileString(std::string_view section, std::string_view entry,
                             std::string_view default_value) {
  return ReadText(ProfileFile(), section, entry, default_value);
}

bool WriteProfileInt(std::string_view section, std::string_view entry, int value) {
  return WriteValue(ProfileFile(), section, entry, QString::number(value));
}

bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view text) {
  return WriteValue(ProfileFile(), section, entry, Q(text));
}

void MigrateOldSettings() {
  if (ReadRegInt("Init", 0) == 1) return;
  for (const char* name : {"shlp", "shaq", "laa", "se", "limit_fps", "lfps"})
    WriteRegInt(name, GetProfileInt("VQ2", name, kRegNoWrite));
  WriteRegCString("Fog", GetProfileString("Fog", "on", ""));
  WriteRegCString("helpfile", GetProfileString("help", "file", ""));
  for (const char* name : {"Path", "XR", "play_random", "smst"})
    WriteRegCString(name, GetProfileString("VQ2", name, ""));
  WriteRegInt("Init", 1);
}
