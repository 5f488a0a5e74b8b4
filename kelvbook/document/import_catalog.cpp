/*
 * Serves recordsets from tables that are loaded whole once and then shared. Both ways of opening
 * go through cached_table, which calls the derived class's load_table only for a name it has not
 * seen, and remembers failures as well as tables. Lookups by key add a second cache of row numbers
 * grouped by column text. Recordsets share ownership of their table, so they stay valid after the
 * catalog is gone.
 */
#include "kelvbook/document/import_catalog.h"

#include <utility>

namespace kelvbook {

int import_table::column_index(const std::string& column) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == column) return static_cast<int>(i);
  return -1;
}

import_recordset::import_recordset(std::shared_ptr<const import_table> table, std::vector<std::size_t> rows)
    : table_(std::move(table)), rows_(std::move(rows)) {}

import_recordset::import_recordset(std::shared_ptr<const import_table> table) : table_(std::move(table)), all_(true) {}

std::shared_ptr<const import_table> import_catalog::cached_table(const std::string& table, std::string& error) {
  if (auto it = tables_.find(table); it != tables_.end()) return it->second;
  // A failed load is not retried: later calls get the same message.
  if (auto it = table_errors_.find(table); it != table_errors_.end()) {
    error = it->second;
    return nullptr;
  }
  std::shared_ptr<const import_table> loaded = load_table(table, error);
  if (loaded)
    tables_.emplace(table, loaded);
  else
    table_errors_.emplace(table, error);
  return loaded;
}

std::unique_ptr<import_recordset> import_catalog::open_table(const std::string& table, std::string& error) {
  std::shared_ptr<const import_table> t = cached_table(table, error);
  if (!t) return nullptr;
  return std::make_unique<import_recordset>(t);
}

std::unique_ptr<import_recordset> import_catalog::open_rows_where(const std::string& table,
                                                                  const std::string& key_column, const import_cell& key,
                                                                  std::string& error) {
  // The line break keeps pairs apart that would otherwise join alike, such as "ab" with "c" and
  // "a" with "bc".
  const std::string id = table + '\n' + key_column;
  auto it = groupings_.find(id);
  if (it == groupings_.end()) {
    grouping g;
    g.table = cached_table(table, g.error);
    if (g.table) {
      const int column = g.table->column_index(key_column);
      if (column < 0) {
        g.error = "The table " + table + " has no column " + key_column + ".";
        // A null table marks the grouping as failed; it is stored all the same, so later lookups
        // repeat its error without a new search.
        g.table = nullptr;
      } else {
        const auto& rows = g.table->rows;
        // Rows are visited in ascending order, which keeps each key's list in table order.
        for (std::size_t r = 0; r < rows.size(); ++r)
          if (const import_cell& cell = rows[r][static_cast<std::size_t>(column)]) g.rows_by_key[*cell].push_back(r);
      }
    }
    it = groupings_.emplace(id, std::move(g)).first;
  }
  const grouping& g = it->second;
  if (!g.table) {
    error = g.error;
    return nullptr;
  }
  std::vector<std::size_t> rows;
  // A null or unknown key gives an empty recordset, not a null pointer; null is kept for errors.
  if (key)
    if (auto found = g.rows_by_key.find(*key); found != g.rows_by_key.end()) rows = found->second;
  return std::make_unique<import_recordset>(g.table, std::move(rows));
}

// Add a table before its name is first looked up, since the base class caches a failed lookup too.
// Of two tables with the same name, the first added is found.
void import_memory_catalog::add(import_table table) {
  tables_.push_back(std::make_shared<const import_table>(std::move(table)));
}

std::shared_ptr<const import_table> import_memory_catalog::load_table(const std::string& table, std::string& error) {
  for (const auto& t : tables_)
    if (t->name == table) return t;
  error = "The database has no table " + table + ".";
  return nullptr;
}

}  // namespace kelvbook
