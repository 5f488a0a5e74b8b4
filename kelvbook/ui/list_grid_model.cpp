/*
 * Serves the open list to a Qt table view straight from the caller's list and text table, which it
 * keeps by reference and never copies. Both must therefore outlive the model. Cells and headings
 * are converted from code page 1252 when the view asks for them, so a changed list shows reliably
 * only after list_replaced, and changed texts after headers_changed.
 */
#include "kelvbook/ui/list_grid_model.h"

#include "kelvbook/platform/codepage.h"

namespace kelvbook {

list_grid_model::list_grid_model(const series_list& list, const ui_text_table& texts,
                                 QObject* parent)
    : QAbstractTableModel(parent), list_(list), texts_(texts) {}

int list_grid_model::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The single row of an empty list has no cells: in data, row 0 is not below size 0, so it comes
  // out blank.
  return list_.empty() ? 1 : static_cast<int>(list_.size());
}

int list_grid_model::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 15; }

QVariant list_grid_model::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  auto row = static_cast<std::size_t>(index.row());
  if (row >= list_.size()) return {};
  const object& o = list_[row];
  auto text = [](const std::string& s) { return platform::from_cp1252(s); };
  switch (index.column()) {
    case 0: return index.row() + 1;
    // A rating of 9 is drawn as no rating, while 0 shows as the number 0.
    case 1: return o.get_rating() == 9 ? QVariant() : QVariant(o.get_rating());
    case 2: return text(o.get_title());
    case 4: return text(o.get_type());
    case 5: return o.get_year() == 0 ? QVariant() : QVariant(o.get_year());
    case 8: return QStringLiteral("%1/%2").arg(o.get_listed()).arg(o.get_total());
    case 9: return text(o.get_group());
    case 10: return text(o.get_quality());
    case 11: return o.get_viewed() ? QStringLiteral("\u2713") : QString();
    case 12: return text(o.get_location());
    default: return {};
  }
}

QVariant list_grid_model::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  // Headings begin at text 1, so column 0 takes text 1 and column 14 takes text 15.
  return platform::from_cp1252(texts_[section + 1]);
}

void list_grid_model::list_replaced() {
  // The list has changed already; the reset pair makes attached views drop their selection and ask
  // again.
  beginResetModel();
  endResetModel();
}

void list_grid_model::headers_changed() { emit headerDataChanged(Qt::Horizontal, 0, 14); }

}  // namespace kelvbook
