#pragma once
// The two settings files that hold a plain list of texts: src/banners.xml (banner file
// names) and src/recent.xml (recently opened lists, most recent first).
#include <string>
#include <vector>

#include "kelvbook/document/safe_save.h"

namespace kelvbook::settings {

// Both readers append every entry they find.
// `fault`, when given, receives why the file could not be read whole (empty when it was).
void read_banners_file(const std::string& path, std::vector<std::string>& banners, std::string* fault = nullptr);
std::string banners_text(const std::vector<std::string>& banners);
safe_save_result write_banners_file(const std::string& path, const std::vector<std::string>& banners);

void read_recent_file(const std::string& path, std::vector<std::string>& recent, std::string* fault = nullptr);
std::string recent_text(const std::vector<std::string>& recent);
safe_save_result write_recent_file(const std::string& path, const std::vector<std::string>& recent);

}  // namespace kelvbook::settings
