// Jet (Access) database files read through libmdb, read-only, as an import_catalog. The
// library finds the pages, the catalog and the rows; the values are decoded here, so that
// numbers are written in plain decimal, texts come out in Windows-1252 and long memos in
// full.
#pragma once

#include <memory>
#include <string>

#include "kelvbook/document/import_catalog.h"

namespace kelvbook {

// Opens the database at `path` (the file system's bytes). Null, with an English reason in
// `error`, when it is no regular file, cannot be opened or is no Jet database.
std::unique_ptr<import_catalog> open_jet_database(const std::string& path, std::string& error);

}  // namespace kelvbook
