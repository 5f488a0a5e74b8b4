// The two outputs of the open list for use outside the program: a plain-text listing for
// people to read and the whole list as XML with namespace prefixes. Nothing reads either
// file back. Both are Windows-1252 text with CR LF after every line, the last included,
// and both are saved through safe_save, so a failed export keeps the old file and says why.
#pragma once

#include <string>
#include <vector>

#include "kelvbook/document/list_file.h"
#include "kelvbook/document/series_record.h"

namespace kelvbook {

// The item texts of the series editor's check lists, in order: a genre, dub or sub entry
// of a series is the decimal position of its name in the matching list.
struct export_names {
  std::vector<std::string> genres;
  std::vector<std::string> dubs;
  std::vector<std::string> subs;
};

// Joins names with ", ", the last two with " & ".
std::string join_export_names(const std::vector<std::string>& names);

// The name an entry stands for; an entry that is no position of the list gives the entry
// itself (trimmed), so that nothing of the series is lost from the listing.
std::string export_name_of(const std::string& entry, const std::vector<std::string>& names);

// The bytes of the TXT and XML files for a list.
std::string txt_export_text(const series_list& list, const export_names& names);
std::string xml_export_text(const series_list& list);

struct export_result {
  bool ok = false;
  std::string message;  // English reason when the file could not be written
  explicit operator bool() const { return ok; }
};

// Writes the file at `path`, moving the host's progress display one step per series.
export_result write_txt_export(const std::string& path, const series_list& list, const export_names& names,
                               list_write_host& host);
export_result write_xml_export(const std::string& path, const series_list& list, list_write_host& host);

}  // namespace kelvbook
