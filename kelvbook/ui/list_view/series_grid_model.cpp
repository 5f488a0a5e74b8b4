/*
 * Serves both grids from one class: series_at turns a grid row into a list position, and data
 * answers each role from the series found there. The list, result rows, texts, colours and sort
 * state are references, so they must outlive the model and are read afresh on every call. The
 * model cannot notice changes to them; whoever makes one has to call rows_changed or
 * looks_changed. The genre and language names are its own copies.
 */
#include "kelvbook/ui/list_view/series_grid_model.h"

#include <QColor>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/list_view/list_cells.h"
#include "kelvbook/ui/list_view/series_grid_header.h"
#include "kelvbook/ui/widgets/tcolor.h"

namespace kelvbook {

series_grid_model::series_grid_model(grid_kind kind, const series_list& list, const std::vector<unsigned>& search_rows,
                                     const ui_text_table& texts, const std::array<int, 3>& colours,
                                     const sort_state& sort, QObject* parent)
    : QAbstractTableModel(parent),
      kind_(kind),
      list_(list),
      search_rows_(search_rows),
      texts_(texts),
      colours_(colours),
      sort_(sort) {}

int series_grid_model::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  std::size_t n = kind_ == grid_kind::list ? list_.size() : search_rows_.size();
  // The count is at least 1; series_at answers -1 for the placeholder row.
  return n == 0 ? 1 : static_cast<int>(n);
}

int series_grid_model::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_column_count; }

int series_grid_model::series_at(int row) const {
  if (row < 0 || list_.empty()) return -1;
  auto r = static_cast<std::size_t>(row);
  if (kind_ == grid_kind::list) return r < list_.size() ? row : -1;
  // Result rows hold list positions, which can lie past the end once the list has shrunk. With
  // rows 4 and 9 and a list of 8, row 0 gives 4 and row 1 gives -1.
  if (r >= search_rows_.size() || search_rows_[r] >= list_.size()) return -1;
  return static_cast<int>(search_rows_[r]);
}

QVariant series_grid_model::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  int position = series_at(index.row());
  // Answered before the empty-row check, so that the delegate receives a real -1 and not an
  // invalid value.
  if (role == series_role) return position;
  if (position < 0) return {};
  const object& o = list_[static_cast<std::size_t>(position)];
  bool results = kind_ == grid_kind::results;
  int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return platform::from_cp1252(cell_text(o, static_cast<std::size_t>(position), column, genre_names_, results));
    case Qt::ForegroundRole:
      // The slot is the index into the colours, so their order must match series_colour_slot.
      return color_from_tcolor(colours_[static_cast<std::size_t>(series_colour_of(o))]);
    case Qt::ToolTipRole: {
      if (column != 6 && column != 7) return {};
      std::string names = language_names_text(column == 6 ? o.dubs() : o.subs(), language_names_);
      return names.empty() ? QVariant() : QVariant(platform::from_cp1252(names));
    }
    case rating_role:
      return column == 1 ? rating_picture(o.get_rating()) : -1;
    case flags_role: {
      if (column != 6 && column != 7) return {};
      QList<int> flags;
      for (int f : flag_pictures(column == 6 ? o.dubs() : o.subs())) flags.push_back(f);
      // The delegate reads the value back as QList<int>, so the type stored here must stay the
      // same.
      return QVariant::fromValue(flags);
    }
    case mark_role:
      if (column == 11) return o.get_viewed() ? mark_yes : mark_no;
      if (column == 13) return o.added_recently() ? mark_yes : mark_no;
      if (column == 14) return o.modified_recently() ? mark_yes : mark_no;
      // An invalid value would read as 0, the yes mark, so other columns need an explicit -1.
      return -1;
    default:
      return {};
  }
}

QVariant series_grid_model::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // This role has the same number as rating_role; they do not clash because one is asked through
  // headerData and the other through data.
  if (role == sort_mark_role) {
    if (section != sort_.column || (kind_ == grid_kind::results && list_.empty())) return {};
    // Must be the same slots that heading_text appends, since fitted_heading looks for this mark
    // at the end of the heading.
    return platform::from_cp1252(texts_[sort_.direction == 0 ? 16 : 17]);
  }
  if (role != Qt::DisplayRole) return {};
  // the result grid of an empty list draws nothing, not even its headings
  if (kind_ == grid_kind::results && list_.empty()) return QString();
  return platform::from_cp1252(heading_text(texts_, section, sort_.column, sort_.direction));
}

void series_grid_model::set_genre_names(std::vector<std::string> names) {
  // Setting the same names again causes no repaint.
  if (names == genre_names_) return;
  genre_names_ = std::move(names);
  looks_changed();
}

void series_grid_model::set_language_names(std::vector<std::string> names) {
  if (names == language_names_) return;
  language_names_ = std::move(names);
  looks_changed();
}

void series_grid_model::rows_changed() {
  // A reset makes attached views drop their selection and current cell, so a selection that should
  // survive has to be set again afterwards.
  beginResetModel();
  endResetModel();
}

void series_grid_model::looks_changed() {
  emit headerDataChanged(Qt::Horizontal, 0, grid_column_count - 1);
  int rows = rowCount();
  // Covers every cell and, with no roles named, every role. It announces no new row count, so
  // added or removed rows need rows_changed.
  if (rows > 0) emit dataChanged(index(0, 0), index(rows - 1, grid_column_count - 1));
}

}  // namespace kelvbook
