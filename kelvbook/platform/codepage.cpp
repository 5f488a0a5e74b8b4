/*
 * Converts between Windows-1252 bytes, Qt strings and the bytes of file names. Decoding and
 * encoding share one table for 0x80 to 0x9F: decoding indexes it, encoding searches it. The
 * file-name functions build on that pair or on Qt's own file-name coding. Nothing here keeps state
 * between calls.
 */
#include "kelvbook/platform/codepage.h"

#include <QFile>
#include <array>
#include <sys/stat.h>

namespace kelvbook::platform {
namespace {

// Unicode code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> high_block = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encode(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  // The index found is the offset from 0x80: 0x2122 stands at index 25 and becomes byte 0x99.
  for (std::size_t i = 0; i < high_block.size(); ++i)
    if (high_block[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

QString from_cp1252(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (char ch : bytes) {
    // Where char is signed, byte 0xE9 would be negative and widen to 0xFFE9 without this cast.
    auto b = static_cast<unsigned char>(ch);
    out.append(QChar(b >= 0x80 && b < 0xA0 ? high_block[b - 0x80] : char16_t(b)));
  }
  return out;
}

std::string to_cp1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text.at(i);
    // A whole pair gives one '?', not two; a lone surrogate falls through to encode(), which also
    // answers '?'.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out.push_back('?');  // one character outside the basic plane
      ++i;
      continue;
    }
    out.push_back(encode(c.unicode()));
  }
  return out;
}

std::filesystem::path fs_path(std::string_view cp1252_name) {
  QByteArray utf8 = from_cp1252(cp1252_name).toUtf8();
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()), static_cast<std::size_t>(utf8.size())));
}

std::string cp1252_name(const std::filesystem::path& path) {
  std::u8string s = path.u8string();
  return to_cp1252(QString::fromUtf8(reinterpret_cast<const char*>(s.data()), static_cast<qsizetype>(s.size())));
}

std::string path_from_stored(std::string_view stored) {
  std::string bytes(stored);
  if (QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8()) return bytes;
  struct stat st {};
  // lstat does not follow links, so a dangling link still counts as an existing name. If nothing
  // is found, a stored byte 0xE9 becomes the UTF-8 bytes 0xC3 0xA9.
  if (::lstat(bytes.c_str(), &st) == 0) return bytes;
  return fs_path(stored).string();
}

QString path_for_display(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string path_from_display(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace kelvbook::platform
