#pragma once
// src/languages.xml: the installed UI languages and the one in use.
#include <functional>
#include <string>
#include <vector>

#include "kelvbook/document/safe_save.h"
#include "kelvbook/ui/settings/settings_records.h"

namespace kelvbook::settings {

// Appends the languages of the file to `languages`. A selected value of 1 calls `load`
// at once with the file name read so far in that entry (so "lang:file" must come before
// "lang:selected"). An entry cut off by the end of the file is dropped.
// `fault`, when given, receives why the file could not be read whole (empty when it was).
void read_languages_file(const std::string& path, std::vector<language>& languages,
                         const std::function<void(const std::string& file)>& load, std::string* fault = nullptr);
std::string languages_text(const std::vector<language>& languages);
safe_save_result write_languages_file(const std::string& path, const std::vector<language>& languages);

}  // namespace kelvbook::settings
