#pragma once
// src/userInfo.xml: the user profiles.
#include <string>
#include <vector>

#include "kelvbook/document/safe_save.h"
#include "kelvbook/ui/settings/settings_records.h"

namespace kelvbook::settings {

// Appends the users of the file to `users`; an entry cut off by the end of the file is
// dropped.
// `fault`, when given, receives why the file could not be read whole (empty when it was).
void read_user_info_file(const std::string& path, std::vector<user>& users, std::string* fault = nullptr);
std::string user_info_text(const std::vector<user>& users);
safe_save_result write_user_info_file(const std::string& path, const std::vector<user>& users);

}  // namespace kelvbook::settings
