#pragma once
// The model of the list grid and of the search result grid over the open list. The list
// grid shows one row per series (one empty row for an empty list); the result grid one
// row per entry of search_rows (one empty row when nothing matched). Columns 0 to 14.
#include <QAbstractTableModel>
#include <array>
#include <string>
#include <vector>

#include "kelvbook/document/series_record.h"
#include "kelvbook/settings/ui_texts.h"

namespace kelvbook {

class series_grid_model : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum class grid_kind { list, results };
  // Roles the cell delegate draws from (besides the display text and the text colour).
  enum roles : int {
    rating_role = Qt::UserRole + 1,  // int: rating picture, -1 none
    flags_role,                      // QList<int>: flag pictures, -1 leaves a slot empty
    mark_role,                       // int: mark picture, -1 none
    series_role,                     // int: position in the list, -1 for an empty row
  };

  struct sort_state {
    int column = 2;
    int direction = 0;
  };

  series_grid_model(grid_kind kind, const series_list& list, const std::vector<unsigned>& search_rows,
                    const ui_text_table& texts, const std::array<int, 3>& colours, const sort_state& sort,
                    QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  grid_kind kind() const { return kind_; }
  // The series a row shows, or -1 for the empty row.
  int series_at(int row) const;
  // The genre names of the editor's genre list, used for column 3.
  void set_genre_names(std::vector<std::string> names);
  // The spoken-language names of the editor's dub list, the tooltips of columns 6 and 7.
  void set_language_names(std::vector<std::string> names);
  // The list, the result rows or their order changed: rows and cells anew.
  void rows_changed();
  // The headings, colours or genre names changed: cells and headings anew.
  void looks_changed();

 private:
  grid_kind kind_;
  const series_list& list_;
  const std::vector<unsigned>& search_rows_;
  const ui_text_table& texts_;
  const std::array<int, 3>& colours_;
  const sort_state& sort_;
  std::vector<std::string> genre_names_;
  std::vector<std::string> language_names_;
};

}  // namespace kelvbook
