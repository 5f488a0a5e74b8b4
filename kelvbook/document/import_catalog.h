// The small catalog/recordset interface the List Maker Pro import reads its database
// through: tables by name, columns in ordinal order, rows in table order, and every cell
// as text (null cells apart). Kept free of any database library, so that the import can be
// driven by an in-memory catalog in tests and fuzzing and by the Jet reader in the program.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvbook {

// One cell: nothing for a null value, else its text in Windows-1252 (numbers in decimal).
using import_cell = std::optional<std::string>;

// A table read whole: the column names (exact, Windows-1252) and the rows in table order.
struct import_table {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<import_cell>> rows;  // each as long as `columns`

  // Ordinal of the column named exactly `column`, or -1.
  int column_index(const std::string& column) const;
};

// A forward-only walk over some rows of one table.
class import_recordset {
 public:
  import_recordset(std::shared_ptr<const import_table> table, std::vector<std::size_t> rows);
  import_recordset(std::shared_ptr<const import_table> table);  // every row

  const std::vector<std::string>& columns() const { return table_->columns; }
  // The exact number of rows the recordset walks.
  std::size_t record_count() const { return all_ ? table_->rows.size() : rows_.size(); }
  bool eof() const { return position_ >= record_count(); }
  void move_next() { ++position_; }
  // The current row; only while not at the end.
  const std::vector<import_cell>& row() const { return table_->rows[all_ ? position_ : rows_[position_]]; }

 private:
  std::shared_ptr<const import_table> table_;
  std::vector<std::size_t> rows_;
  bool all_ = false;
  std::size_t position_ = 0;
};

// A database as the import sees it.
class import_catalog {
 public:
  virtual ~import_catalog() = default;

  // Every row of the table named exactly `table`; null, with `error` set, when the table
  // is missing or cannot be read.
  std::unique_ptr<import_recordset> open_table(const std::string& table, std::string& error);

  // The rows of `table` whose column `key_column` holds the text `key`, in table order.
  // The table is read and grouped by that column once; later keys are looked up. A null
  // key or null cells never match.
  std::unique_ptr<import_recordset> open_rows_where(const std::string& table, const std::string& key_column,
                                                    const import_cell& key, std::string& error);

 protected:
  // Reads one table whole; null with `error` set when it is missing or unreadable.
  virtual std::shared_ptr<const import_table> load_table(const std::string& table, std::string& error) = 0;

 private:
  struct grouping {
    std::shared_ptr<const import_table> table;
    std::unordered_map<std::string, std::vector<std::size_t>> rows_by_key;
    std::string error;
  };
  std::shared_ptr<const import_table> cached_table(const std::string& table, std::string& error);

  std::unordered_map<std::string, std::shared_ptr<const import_table>> tables_;
  std::unordered_map<std::string, std::string> table_errors_;
  std::unordered_map<std::string, grouping> groupings_;
};

// A catalog over tables already in memory (tests, fuzzing).
class import_memory_catalog : public import_catalog {
 public:
  void add(import_table table);

 protected:
  std::shared_ptr<const import_table> load_table(const std::string& table, std::string& error) override;

 private:
  std::vector<std::shared_ptr<const import_table>> tables_;
};

}  // namespace kelvbook
