#pragma once
// The folder a page is published into and the folders below it. Each is opened from its
// parent without following a link, so that a link planted in the chosen folder, at any level,
// leads no file outside it; only the chosen folder itself may be reached through a link (it
// is the folder the user chose). Each folder is opened once, and what killed saves and copies
// of this user left in it goes then.
#include <map>
#include <string>

namespace kelvbook {

class web_folders {
 public:
  explicit web_folders(std::string chosen);  // file-system path
  ~web_folders();
  web_folders(const web_folders&) = delete;
  web_folders& operator=(const web_folders&) = delete;

  // Makes the folder `rel` (parts joined by '/') when it is missing, one level: its parent
  // must be there. A link in its place is replaced by a new, empty folder. False with the
  // reason in `error`.
  bool make(const std::string& rel, std::string& error);
  // The open folder `rel` ("" is the chosen folder itself); -1 with the reason in `error` when
  // a part of the way is missing, a link or no folder.
  int folder(const std::string& rel, std::string& error);
  // The path of `rel` below the chosen folder, for messages.
  std::string shown(const std::string& rel) const;

 private:
  std::string chosen_;
  std::map<std::string, int> open_;
};

}  // namespace kelvbook
