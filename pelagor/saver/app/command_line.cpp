/*
 * Joins the program's arguments into one line and picks switches, names and numbers out of it by
 * substring search. CommandLine pairs the line with a lower-cased copy, and a position found in
 * the copy is used to cut the original, so the two must keep equal length. Since a switch matches
 * anywhere in the line, BuildCommandLine turns the slashes of other arguments round before
 * anything is searched.
 */
#include "saver/app/command_line.h"

#include <cctype>

namespace {

// A second slash marks a path: "/s" is a switch word, "/home/a.dat" is not and becomes
// "\home\a.dat".
bool IsSwitchWord(const std::string& arg) {
  return arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-') &&
         arg.find('/', 1) == std::string::npos;
}

bool TakesFileName(const std::string& previous) {
  const std::string lower = LowerCase(previous);
  return lower == "/f" || lower == "/t" || lower == "/installsat";
}

}  // namespace

std::string BuildCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    std::string arg = arguments[i];
    const bool file_name = i > 0 && TakesFileName(arguments[i - 1]);
    if (file_name || !IsSwitchWord(arg)) {
      for (char& c : arg)
        if (c == '/') c = '\\';
    }
    // The added quote puts the name where FFileName looks for it: x.dat gives "/f 'x.dat'", with
    // the name at offset 4. An empty argument becomes two quotes.
    if (i > 0 && LowerCase(arguments[i - 1]) == "/f" && (arg.empty() || arg.front() != '\''))
      arg = "'" + arg + "'";
    line += arg;
  }
  return line;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

CommandLine::CommandLine(std::string text)
    : original(std::move(text)), lower(LowerCase(original)) {}

bool CommandLine::Has(std::string_view lower_switch) const {
  return lower.find(lower_switch) != std::string::npos;
}

void CommandLine::Replace(std::string_view text) {
  original = std::string(text);
  lower = LowerCase(original);
}

std::optional<std::string> TDataFileName(const CommandLine& line) {
  const std::size_t at = line.lower.find("/t ");
  if (at == std::string::npos) return std::nullopt;
  return line.original.substr(at + 3);
}

std::optional<std::string> InstallSatPath(const CommandLine& line) {
  const std::size_t at = line.lower.find("/installsat");
  if (at == std::string::npos) return std::nullopt;
  // The switch has 11 characters and one blank follows it.
  const std::size_t start = at + 12;
  std::string path = start < line.original.size() ? line.original.substr(start) : std::string();
  // Emptiness is tested again after this cut, because a lone quote leaves nothing for the next
  // line to look at.
  if (!path.empty() && path.back() == '"') path.pop_back();
  if (!path.empty() && path.front() == '"') path.erase(0, 1);  // a quoted path
  return path;
}

std::optional<std::string> FFileName(const CommandLine& line) {
  const std::size_t at = line.lower.find("/f");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = at + 4;
  // A start equal to the size is still valid and gives an empty name; one beyond it would make
  // substr throw.
  if (start > line.original.size()) return std::nullopt;
  std::size_t end = std::string::npos;
  if (at + 5 <= line.original.size()) end = line.original.find('\'', at + 5);
  if (end == std::string::npos || end < start) end = line.original.size();
  return line.original.substr(start, end - start);
}

unsigned long WindowNumber(const CommandLine& line) {
  const std::size_t p = line.lower.find("/p");
  // For "/p 123" reading starts at offset 3. For "/s 123" it starts at offset 2, the blank, which
  // is skipped.
  const std::size_t start = p == std::string::npos ? 2 : p + 3;
  if (start >= line.lower.size()) return 0;
  const std::string& text = line.lower;
  std::size_t i = start;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // X tools hand windows over in hex ("0xa00008"), the system's own switches in decimal.
  unsigned long base = 10;
  // A hex digit must follow the "0x"; otherwise the text reads as decimal and stops at the x with
  // 0. The lower-cased copy lets "0X" pass too.
  if (i + 2 < text.size() && text[i] == '0' && text[i + 1] == 'x' &&
      std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
    base = 16;
    i += 2;
  }
  unsigned long value = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    unsigned long digit = 0;
    if (std::isdigit(c))
      digit = static_cast<unsigned long>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned long>(c - 'a' + 10);
    else
      break;
    // Tested before multiplying, so the value never passes 32 bits: after 429496729 a digit 5
    // gives 4294967295 and is taken, a digit 6 is refused.
    if (value > (0xfffffffful - digit) / base) return 0;  // no window has such a number
    value = value * base + digit;
  }
  return value;
}

// The order matters when several switches are present: "/p 5 /s" gives kSaver. Longer words match
// as well, so "/config" counts as "/c".
PlayerSwitch ChoosePlayerSwitch(const CommandLine& line) {
  if (line.Has("/s") || line.Empty()) return PlayerSwitch::kSaver;
  if (line.Has("/c")) return PlayerSwitch::kConfigure;
  if (line.Has("/a")) return PlayerSwitch::kPassword;
  if (line.Has("/testpreview")) return PlayerSwitch::kTestPreview;
  if (line.Has("/p")) return PlayerSwitch::kPreview;
  return PlayerSwitch::kNone;
}
