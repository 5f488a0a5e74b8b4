/*
 * Converts user profiles between the users file and a list of records. Each entry is collected in
 * a local record and appended once its closing tag is seen, so a cut-off entry ends the read
 * without reaching the list.
 */
#include "kelvbook/ui/settings/user_info_file.h"

#include "kelvbook/ui/settings/settings_lines.h"

namespace kelvbook::settings {

void read_user_info_file(const std::string& path, std::vector<user>& users, std::string* fault) {
  tag_reader in(path, line_limit_default, "users");
  while (in.next()) {
    if (in.tag() == "/users") break;
    if (in.tag() != "user") continue;
    user u;
    bool closed = false;
    while (in.next()) {
      const std::string& tag = in.tag();
      if (tag == "/user") {
        closed = true;
        break;
      }
      if (tag == "user:nick")
        u.nick = in.value();
      else if (tag == "user:email")
        u.email = in.value();
      else if (tag == "user:website")
        u.website = in.value();
      else if (tag == "user:default")
        u.default_ = int_value(in.value()).value_or(0);
    }
    if (!closed) break;
    users.push_back(std::move(u));
  }
  if (fault) *fault = in.fault();
}

std::string user_info_text(const std::vector<user>& users) {
  std::string out;
  put_line(out, 0, "<users>");
  for (const auto& u : users) {
    put_line(out, 1, "<user>");
    // Empty texts get no line, and on reading such a field keeps the value of a fresh record. The
    // default mark below is written for every user, also when it is 0.
    if (!u.nick.empty()) put_element(out, 2, "user:nick", u.nick);
    if (!u.email.empty()) put_element(out, 2, "user:email", u.email);
    if (!u.website.empty()) put_element(out, 2, "user:website", u.website);
    put_element(out, 2, "user:default", std::to_string(u.default_));
    put_line(out, 1, "</user>");
  }
  put_line(out, 0, "</users>");
  return out;
}

safe_save_result write_user_info_file(const std::string& path, const std::vector<user>& users) {
  return safe_save(path, user_info_text(users));
}

}  // namespace kelvbook::settings
