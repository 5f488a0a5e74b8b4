#pragma once
// src/layouts.xml: the installed web-page layouts with their colour options and files.
#include <string>
#include <vector>

#include "kelvbook/document/safe_save.h"
#include "kelvbook/ui/settings/settings_records.h"

namespace kelvbook::settings {

// An option code that is not 7 characters long reads as this colour.
inline constexpr const char* default_option_code = "#FF0000";

// Appends the layouts of the file to `layouts`; an entry cut off by the end of the file is
// dropped.
// `fault`, when given, receives why the file could not be read whole (empty when it was).
void read_layouts_file(const std::string& path, std::vector<layout>& layouts, std::string* fault = nullptr);
std::string layouts_text(const std::vector<layout>& layouts);
safe_save_result write_layouts_file(const std::string& path, const std::vector<layout>& layouts);

}  // namespace kelvbook::settings
