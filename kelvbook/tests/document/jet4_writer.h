// A small writer of Jet 4 database files for test fixtures and benchmarks: page 0 with
// its header, the catalog table MSysObjects, and user tables of text, memo, integer,
// floating point, date and yes/no columns on data pages, long memos on long-value pages.
// No indexes, no relationships, no properties: just enough for a reader to find the
// tables, their columns and their rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvbook::testing {

enum class jet_type : std::uint8_t {
  boolean = 0x01,
  byte = 0x02,
  integer = 0x03,       // 16 bits
  long_integer = 0x04,  // 32 bits
  single = 0x06,
  real = 0x07,      // double
  datetime = 0x08,  // days since 30 December 1899
  text = 0x0A,
  memo = 0x0C,
};

struct jet_column {
  std::string name;  // Windows-1252
  jet_type type = jet_type::text;
  int length = 255;  // characters of a text column
};

// A cell: nothing for null; else the value as text (Windows-1252 for texts, decimal
// numbers for the number types, "1"/"0" for yes/no, days as a number for dates).
using jet_value = std::optional<std::string>;

struct jet_table {
  std::string name;
  std::vector<jet_column> columns;
  std::vector<std::vector<jet_value>> rows;
};

struct jet_options {
  bool compress_text = false;     // texts in the compressed Unicode form where they can be
  std::size_t inline_memo = 512;  // longer memos go to long-value pages
};

// The file's bytes. Throws std::invalid_argument for what it cannot write (a row larger
// than a page, a value that is no number).
std::string jet4_file(const std::vector<jet_table>& tables, const jet_options& options = {});

void write_jet4_file(const std::filesystem::path& path, const std::vector<jet_table>& tables,
                     const jet_options& options = {});

}  // namespace kelvbook::testing
