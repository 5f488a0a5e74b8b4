/*
 * Presents the technical rows of one item as a two-column table and paints its cells. The model
 * keeps no rows itself: it asks shown_ for the item on every data call and holds only a row count,
 * set from outside. A change of item therefore needs set_row_count or repaint_cells before the
 * view asks again. The delegate then draws each cell from the font and colour roles that data
 * returns.
 */
#include "kelvbook/ui/editor/technical_grid.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

#include "kelvbook/intake/technical_codes.h"
#include "kelvbook/platform/codepage.h"

namespace kelvbook {

technical_grid_model::technical_grid_model(std::function<const item*()> shown, QObject* parent)
    : QAbstractTableModel(parent), shown_(std::move(shown)) {}

int technical_grid_model::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int technical_grid_model::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant technical_grid_model::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const item* it = shown_ ? shown_() : nullptr;
  if (!it) return {};
  int r = index.row();
  technical_cells cells;
  // Row 0 is the fixed heading, so row r shows technical[r - 1]: row 3 shows technical[2]. Rows
  // past the item's last one keep default cells.
  if (r == 0) {
    cells = {"General:", "", true};
  } else if (static_cast<std::size_t>(r - 1) < it->technical.size()) {
    cells = technical_grid_cells(it->technical[static_cast<std::size_t>(r - 1)]);
  }
  switch (role) {
    case Qt::DisplayRole:
      return platform::from_cp1252(index.column() == 0 ? cells.label : cells.value);
    case Qt::FontRole: {
      QFont f;
      f.setBold(cells.bold);
      return f;
    }
    case Qt::ForegroundRole:
      if (!cells.bold && index.column() == 1) return QColor(128, 128, 128);
      return QColor(Qt::black);
    default:
      return {};
  }
}

void technical_grid_model::set_row_count(int rows) {
  beginResetModel();
  rows_ = rows < 1 ? 1 : rows;
  endResetModel();
}

// rows_ is at least 1, so the bottom right index exists even for an empty item.
void technical_grid_model::repaint_cells() { emit dataChanged(index(0, 0), index(rows_ - 1, 1)); }

void offset_text_delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionViewItem bg = option;
  initStyleOption(&bg, index);
  // With the text cleared the style paints only the cell's background; the text follows below,
  // offset.
  bg.text.clear();
  const QWidget* w = option.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &bg, painter, w);
  painter->save();
  painter->setClipRect(option.rect);
  QVariant font = index.data(Qt::FontRole);
  QFont f = option.font;
  // Only the boldness comes from the model; family and size stay the view's.
  if (font.canConvert<QFont>()) f.setBold(font.value<QFont>().bold());
  painter->setFont(f);
  QVariant colour = index.data(Qt::ForegroundRole);
  if (colour.canConvert<QColor>()) painter->setPen(colour.value<QColor>());
  QRect r = option.rect.translated(5, 1);
  // Moving the rectangle moved its right edge too; putting that back keeps the text's area inside
  // the cell.
  r.setRight(option.rect.right());
  painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
  painter->restore();
}

QTableView* make_technical_grid(const QString& name, technical_grid_model* model, QWidget* parent) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(name);
  grid->setModel(model);
  // The view does not take ownership of its delegate, so the grid is made its parent.
  grid->setItemDelegate(new offset_text_delegate(grid));
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(17);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setColumnWidth(0, 130);
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

}  // namespace kelvbook
