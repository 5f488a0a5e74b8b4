// The import of List Maker Pro databases: the series of the table TablaAnimes with the
// episode files of TablaFicheros, written as a new version 3.0 list file. No window code;
// the import frame drives it and shows what the host is told.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kelvbook/document/import_catalog.h"
#include "kelvbook/document/series_record.h"

namespace kelvbook {

// What the import drives while it runs.
class listmaker_import_host {
 public:
  virtual ~listmaker_import_host() = default;
  // The series gauge and the episodes gauge (position of maximum).
  virtual void series_progress(int /*position*/, int /*maximum*/) {}
  virtual void episodes_progress(int /*position*/, int /*maximum*/) {}
  // A message box with the import's own fixed text and, where there is one, the reason
  // as its caption.
  virtual void message(const std::string& /*text*/, const std::string& /*caption*/) {}
};

enum class listmaker_import_status {
  written,      // the list file was written
  no_source,    // the source names no file ("File is not exist")
  no_database,  // the file could not be opened as a database
  no_series,    // TablaAnimes could not be opened ("Could not open - List Maker Pro File")
  empty,        // TablaAnimes has no rows: nothing is written
  not_saved,    // the list file could not be written
};

struct listmaker_import_result {
  listmaker_import_status status = listmaker_import_status::empty;
  int series = 0;            // series written
  int unreadable_files = 0;  // series whose file rows could not be read (listed 0)
  std::string reason;        // English reason where the import stopped or could not save
  bool ok() const { return status == listmaker_import_status::written; }
};

// Writes the list text for the catalog's tables through `sink` (called with pieces of the
// text; returning false stops the import). `today` is the date added and modified of every
// series.
listmaker_import_result import_listmaker(import_catalog& catalog, const list_date& today, listmaker_import_host& host,
                                         const std::function<bool(std::string_view)>& sink);

// The same into a string (tests, fuzzing).
listmaker_import_result import_listmaker_text(import_catalog& catalog, const list_date& today,
                                              listmaker_import_host& host, std::string& text);

// Opens the Jet database at `source` and writes the list to `target` through the safe
// save: the target is replaced only by a complete list.
listmaker_import_result import_listmaker_file(const std::string& source, const std::string& target,
                                              const list_date& today, listmaker_import_host& host);

// The line the import keeps of a series value: every byte outside the title set removed,
// the first byte included, then lower-cased.
std::string listmaker_series_text(std::string_view value);

}  // namespace kelvbook
