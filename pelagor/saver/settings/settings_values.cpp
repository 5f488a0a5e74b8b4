/*
 * Converts between stored settings numbers and the texts the movie and the dialogs show, and lists
 * the preview movies of a folder. The number parsers turn bad text into 0 instead of failing, and
 * the interval conversion builds on them. The listing gathers all names of the folder first and
 * matches each movie with its data file afterwards.
 */
#include "saver/settings/settings_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <strings.h>

#include "platform/c_format.h"
#include "platform/path_builders.h"

namespace {

constexpr std::size_t kMaxListed = 1000;
constexpr std::size_t kMinNameChars = 5;
constexpr std::size_t kMaxNameChars = 79;

// Changes ASCII letters only, so the bytes of UTF-8 names pass through whatever the locale.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool EndsWithNoCase(const std::string& text, const char* tail) {
  const std::size_t n = std::char_traits<char>::length(tail);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

}  // namespace

std::string MovieDisplayText(int width, int height, int bits) {
  return FormatC(" %d x %d %s  %d-bits %s", width, height, "Pixels", bits, "Color Depth");
}

std::string SetupDisplayText(int width, int height, int bits, bool after_choice) {
  return after_choice ? FormatC(" %d x %d Pixels  %d-bits Color Deph", width, height, bits)
                      : FormatC(" %d x %d Pixels  %d-bit Color Deph", width, height, bits);
}

std::string TShiftText(int se) {
  const double minutes = se * 0.1;
  // Whole minutes are rounded, because multiplying by 0.1 is inexact: 30 * 0.1 comes out slightly
  // above 3.
  if (se % 10 == 0) return FormatC("%d", static_cast<int>(std::lround(minutes)));
  return FormatC("%.1f", minutes);
}

int SeFromTShift(const std::string& tshift) {
  const double tenths = MovieDouble(tshift) * 10.0;
  // Parsing accepts "inf" and "nan", and casting a double outside the int range is undefined, so
  // such values become 0. "5.59" gives 55.9 and is cut to 55.
  if (!std::isfinite(tenths) || tenths >= 2147483647.0 || tenths <= -2147483648.0) return 0;
  return static_cast<int>(tenths);
}

MusicFlags MusicFlagsOfMode(int mode) {
  switch (mode) {
    case 0:
      return {"0", "1"};
    case 2:
      return {"1", "0"};
    default:
      return {"0", "0"};
  }
}

// Just the exact text "1" counts as set; an empty variable reads as off.
int MusicModeOfFlags(const MusicFlags& flags) {
  if (flags.selected == "1") return 2;
  if (flags.on == "1") return 0;
  return 1;
}

int BitsOfFormat(int format, int bits) {
  if (format >= 20 && format <= 22) return 32;
  if (format >= 23 && format <= 25) return 16;
  return bits;
}

std::vector<DataFileEntry> ListPreviewMovies(const std::string& data_folder,
                                             const std::string& current_data_file) {
  namespace fs = std::filesystem;
  std::vector<std::string> movies;
  std::set<std::string> names;  // every entry, lower case, to find the ".VQ" files
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the scan with
  // the names found so far.
  for (fs::directory_iterator it(data_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    names.insert(Lower(name));
    // A separate error code keeps one unreadable entry from ending the scan; such an entry counts
    // as a file.
    std::error_code type_ec;
    if (EndsWithNoCase(name, ".bin") && !it->is_directory(type_ec)) movies.push_back(name);
  }
  std::sort(movies.begin(), movies.end());
  const std::string current = Lower(FileNameOf(current_data_file));
  std::vector<DataFileEntry> entries;
  for (const std::string& name : movies) {
    if (entries.size() >= kMaxListed) break;
    // The length includes the extension, so 5 means at least one character before ".bin". Skipped
    // names do not count towards the limit.
    if (name.size() < kMinNameChars || name.size() > kMaxNameChars) continue;
    // "Reef.bin" is looked up as "reef.vq", in the same lower case as the collected names.
    const std::string data_file = Lower(ChangeExtension(name, ".VQ"));
    entries.push_back(
        {name, names.count(data_file) != 0, !current.empty() && data_file == current});
  }
  return entries;
}

int MovieInt(const std::string& text) { return std::atoi(text.c_str()); }

double MovieDouble(const std::string& text) {
  // atof in the C locale: leading blanks and a sign, then the longest number.
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  bool negative = false;
  // The sign is taken by hand because from_chars rejects a leading plus.
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  double value = 0.0;
  // Text after the number is ignored, while a number too large for a double gives 0.
  if (std::from_chars(p, end, value).ec != std::errc()) return 0.0;
  return negative ? -value : value;
}
