// Jet (Access) database files read through libmdb, read-only, as an import_catalog. The
// library finds the pages, the catalog and the rows; the values are decoded here, so that
// numbers are written in plain decimal, texts come out in Windows-1252 and long memos in
// full.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "kelvbook/document/import_catalog.h"

namespace kelvbook {

// Opens the database at `path` (the file system's bytes). Null, with an English reason in
// `error`, when it is no regular file, cannot be opened or is no Jet database.
std::unique_ptr<import_catalog> open_jet_database(const std::string& path, std::string& error);

// The same, read in the calling process instead of a reading process of its own: a damaged
// file that brings the library down ends the caller. For fuzzing, where such a crash must
// show and a process per read would be too slow; never for the program.
std::unique_ptr<import_catalog> open_jet_database_in_process(const std::string& path, std::string& error);

// How long the reading process may send nothing before it is ended and the database counts
// as unreadable (the library can loop on a damaged file).
inline std::chrono::milliseconds jet_reader_quiet_limit{30000};

// Runs in the reading process before it reads, when set; tests use it to stand in for a
// library that never answers.
inline std::function<void()> jet_reader_start_hook;

// Runs in the reading process after each row it reads, when set; tests use it to stand in
// for a slow machine.
inline std::function<void()> jet_reader_row_hook;

}  // namespace kelvbook
