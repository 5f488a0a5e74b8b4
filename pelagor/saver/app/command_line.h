// The command line as start-up reads it: one text of the arguments joined by
// blanks, and its lower-cased copy in which every switch is found by a
// substring search. Names are cut from the original text at the positions
// found in the copy, so that file names keep their letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Joins the arguments (without the program name) by single blanks, in the
// form the switches were written for: file names (every argument that is no
// switch word, and the one after "/f", "/t" or "/installsat") get backslashes
// for slashes, so that a folder such as "/srv" never reads as the switch
// "/s"; the file functions take either separator. The argument after a "/f"
// is put in single quotes unless it is already quoted, since the shell has
// taken the quotes that the switch's form carries.
std::string BuildCommandLine(const std::vector<std::string>& arguments);

// ASCII lower-case copy; every byte keeps its position.
std::string LowerCase(std::string_view text);

struct CommandLine {
  std::string original;  // the text as given (same length as lower)
  std::string lower;     // the copy every switch test searches

  explicit CommandLine(std::string text = {});
  bool Has(std::string_view lower_switch) const;
  bool Empty() const { return lower.empty(); }
  // Replaces both texts (a switch that rewrites the command line).
  void Replace(std::string_view text);
};

// "/t name": the text after "/t " to the end, or nothing without the switch.
std::optional<std::string> TDataFileName(const CommandLine& line);

// "/installsat path": the text from 12 characters after the switch to the
// end, with a trailing double quote cut off (and a leading one, so that a
// quoted path works); nothing without the switch.
std::optional<std::string> InstallSatPath(const CommandLine& line);

// "/f 'name'": the name starts four characters after "/f" and ends before the
// next "'" searched from the fifth; without a closing quote it runs to the
// end. Any length. Nothing without the switch or when the line ends early.
std::optional<std::string> FFileName(const CommandLine& line);

// The window number of "/s" and "/p": an integer read three characters after
// the first "/p", or from the third character when there is no "/p"
// (leading blanks skipped, digits up to the first other character, in hex
// after "0x" as X tools write window ids; 0 when there are none, the number
// passes 32 bits or the line is shorter).
unsigned long WindowNumber(const CommandLine& line);

// The switch that chooses the player's road, first match wins.
enum class PlayerSwitch { kSaver, kConfigure, kPassword, kTestPreview, kPreview, kNone };
PlayerSwitch ChoosePlayerSwitch(const CommandLine& line);
