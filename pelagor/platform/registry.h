// The machine-wide settings (the product key "Software\Quenmark\Pelagor\")
// and the application profile of the editor, kept in INI files under the
// user's config folder ($XDG_CONFIG_HOME, default ~/.config):
//   <config>/Quenmark/Pelagor.ini        the product key
//   <config>/Quenmark/Pelagor 3D.ini     the profile (sections "Ed", "Dirs", ...)
// Numbers are written in the C locale. A missing or unreadable value reads
// as the caller's default. A write that cannot be saved returns false and
// changes nothing: later reads give what the file holds. A file that cannot be
// read (larger than 16 MiB, not readable, malformed) is never overwritten: it is
// moved aside as <file>.unreadable, the user is told once, and the settings
// start again from the defaults.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kProductKey = "Software\\Quenmark\\Pelagor\\";
inline constexpr int kRegNoWrite = 1234;  // WriteRegInt skips this value

// The 32-bit value, or the default when it is missing or is no 32-bit number.
int ReadRegInt(std::string_view name, int default_value);
// The text (at most 254 bytes), or the default when the value is missing.
std::string ReadRegString(std::string_view name, std::string_view default_value);
// Each write returns whether the value was saved. Writes nothing (and succeeds) for 1234.
bool WriteRegInt(std::string_view name, int value);
bool WriteRegString(std::string_view name, std::string_view text);
// Writes nothing (and succeeds) for an empty text.
bool WriteRegCString(std::string_view name, std::string_view text);

// The profile's registry key (the company name); start-up sets "Quenmark".
void SetRegistryKey(std::string_view company);

int GetProfileInt(std::string_view section, std::string_view entry, int default_value);
std::string GetProfileString(std::string_view section, std::string_view entry,
                             std::string_view default_value);
bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view text);

// Where the two files lie (for tests and diagnostics).
std::string ProductKeyFile();
std::string ProfileFile();

// Copies the old per-user settings (profile section "VQ2" and friends) into
// the product key once; "Init" = 1 marks it done.
void MigrateOldSettings();
