#pragma once
// The records kept in the settings files: user profiles, installed UI languages,
// installed web-page layouts and their colour options. Texts are Windows-1252 bytes.
#include <string>
#include <vector>

namespace kelvbook {

struct user {
  std::string nick;
  std::string email;
  std::string website;
  int default_ = 0;  // 1 for the default user
  friend bool operator==(const user&, const user&) = default;
};

struct language {
  std::string title;  // shown in the language grid
  std::string file;   // file name within langs/
  int selected = 0;   // 1 for the language in use
  friend bool operator==(const language&, const language&) = default;
};

struct layoutOpt {
  std::string code;  // "#" and six hexadecimal digits
  std::string desc;
  friend bool operator==(const layoutOpt&, const layoutOpt&) = default;
};

struct layout {
  std::string name;  // folder name under layouts/
  std::string title;
  std::string designer;
  std::vector<std::string> characteristic;
  std::string banner;     // file name under banners/
  bool selected = false;  // last used for publishing
  bool flags = false;     // publishing also stores the list's icons as pictures
  std::vector<layoutOpt> options;
  std::vector<std::string> files;  // relative to the layout folder
  std::vector<std::string> dirs;
  friend bool operator==(const layout&, const layout&) = default;
};

}  // namespace kelvbook
