#include "platform/registry.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "platform/messages.h"

namespace {

constexpr std::size_t kMaxRegStringBytes = 254;  // 255-byte buffer with its terminator
// Far more than the settings ever hold; a larger file counts as unreadable, so that no
// read at start-up parses hundreds of megabytes.
constexpr long long kMaxSettingsFileBytes = 16ll << 20;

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

// Why the bytes are no settings text, or the empty text: the settings are read as UTF-8, so a
// file an editor saved as UTF-16 or UTF-32, or in a legacy code page, would read as garbage
// or as nothing at all.
std::string NotUtf8Text(const QByteArray& bytes) {
  const auto starts = [&](const char* mark, qsizetype n) { return bytes.startsWith(QByteArray(mark, n)); };
  if (starts("\xff\xfe", 2) || starts("\xfe\xff", 2) || starts("\0\0\xfe\xff", 4))
    return "it is UTF-16 or UTF-32 text, not UTF-8";
  if (bytes.contains('\0')) return "it holds NUL bytes";
  // stateless: a sequence cut off at the end is an error too
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (utf8.hasError()) return "it is not UTF-8 text";
  return {};
}

// Why `file` cannot be read, found before anything parses it; empty when it can be read or is
// missing.
std::string UnreadableBeforeParsing(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_size > kMaxSettingsFileBytes) return "it is larger than 16 MiB";
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = std::strerror(errno);
      ::close(fd);
      return why;
    }
    if (n == 0 || bytes.size() + n > kMaxSettingsFileBytes) break;
    bytes.append(buffer, n);
  }
  ::close(fd);
  return NotUtf8Text(bytes);
}

// Renames `file` to file + ".unreadable" (or "-2" up to "-20" when taken), never replacing an
// existing file; returns the new name, or the empty text when it could not be moved.
std::string MoveAside(const std::string& file) {
  for (int k = 1; k <= 20; ++k) {
    const std::string aside = file + ".unreadable" + (k == 1 ? std::string() : "-" + std::to_string(k));
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno != EEXIST) return {};
  }
  return {};
}

// Files that could not be read nor moved aside: left as they are for the rest of the run.
std::set<std::string>& LeftAlone() {
  static std::set<std::string> files;
  return files;
}

// The settings of `file`, or nothing when the file must be left alone. A file that cannot be
// read (too large, not readable, malformed) is never rewritten from the defaults: it is moved
// aside and the settings start afresh beside it, or, when it cannot be moved, it is left as it
// is for the rest of the run (reads give the defaults, writes fail). The user is told once.
std::unique_ptr<QSettings> Open(const std::string& file) {
  if (LeftAlone().count(file)) return nullptr;
  const QString name = QString::fromStdString(file);
  std::string why = UnreadableBeforeParsing(file);
  if (why.empty()) {
    auto settings = std::make_unique<QSettings>(name, QSettings::IniFormat);
    if (settings->status() != QSettings::FormatError) return settings;
    why = "it is not a well-formed settings file";
  }
  const std::string aside = MoveAside(file);
  if (aside.empty()) {
    LeftAlone().insert(file);
    MessageF("The settings file %s cannot be read: %s. It is left as it is: this run uses the default "
             "settings and saves none.",
             file.c_str(), why.c_str());
    return nullptr;
  }
  MessageF("The settings file %s cannot be read: %s. It is kept as %s, and the settings start again from "
           "their defaults.",
           file.c_str(), why.c_str(), aside.c_str());
  return std::make_unique<QSettings>(name, QSettings::IniFormat);
}

int ReadInt(const std::string& file, std::string_view section, std::string_view name,
            int default_value) {
  const auto settings = Open(file);
  if (!settings) return default_value;
  const QVariant value = settings->value(KeyOf(section, name));
  int result = default_value;
  if (!value.isValid() || !ParseInt32(TextOf(value), &result)) return default_value;
  return result;
}

std::string ReadText(const std::string& file, std::string_view section, std::string_view name,
                     std::string_view default_value) {
  const auto settings = Open(file);
  const QVariant value = settings ? settings->value(KeyOf(section, name)) : QVariant();
  std::string text = value.isValid() ? TextOf(value) : std::string(default_value);
  if (text.size() > kMaxRegStringBytes) text.resize(kMaxRegStringBytes);
  return text;
}

bool WriteValue(const std::string& file, std::string_view section, std::string_view name,
                const QString& value) {
  const auto opened = Open(file);
  if (!opened) return false;
  QSettings& settings = *opened;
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
