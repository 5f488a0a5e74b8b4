#pragma once
// Create HTML without its window: the chosen layout's folders and files copied into the
// target folder, the flag pictures, the banner and the series' images put into its `img`
// folder, and list.js written. Marking the layout and rewriting layouts.xml stay with the
// window, which owns the installed layouts.
//
// Nothing is written or deleted outside the target folder: a picture name or layout entry
// that would lead out of it is skipped and reported. Every file goes into place whole
// (whole_file_copy.h) and list.js comes last, so that a publishing killed or failed at any
// point leaves each file of the folder either as it was or as this run made it. An
// existing banner stays.
#include <string>
#include <vector>

#include "kelvbook/publish/list_js_writer.h"

namespace kelvbook {

// What the window does during publishing.
class publish_host {
 public:
  virtual ~publish_host() = default;
  // The list view's language flags as the bytes of BMP files, by position (they become
  // img/0.bmp, 1.bmp ...); false with the reason in `error` when a picture cannot be made.
  virtual bool flag_pictures(std::vector<std::string>& /*bmp_files*/, std::string& /*error*/) { return true; }
  virtual void progress_show(int /*maximum*/) {}
  virtual void progress_position(int /*position*/) {}
  virtual void progress_hide() {}
};

struct publish_request {
  std::string program_folder;  // file-system path ending with '/'
  std::string target_folder;   // the folder the user chose, file-system path
  list_js_input data;          // the list, the chosen layout, users, languages, genres, today
};

enum class publish_status {
  published,             // list.js written (see failures for what is missing)
  layout_file_missing,   // a file of the layout is not in its folder; nothing copied
  flag_pictures_failed,  // the flag pictures could not be saved; no list.js
  file_not_written,      // a file could not be written into the target (error names it); no list.js
  list_js_failed,        // list.js could not be written
};

struct publish_result {
  publish_status status = publish_status::published;
  std::string missing_file;           // the layout entry that is missing (Windows-1252)
  std::vector<std::string> failures;  // one line per folder, file or picture not in place (UTF-8)
  std::string error;                  // the reason of a flag picture, file or list.js failure (UTF-8)
  // The layout is marked as the one last used only when everything is in place.
  bool complete() const { return status == publish_status::published && failures.empty(); }
};

publish_result publish_web_page(const publish_request& request, publish_host& host);

}  // namespace kelvbook
