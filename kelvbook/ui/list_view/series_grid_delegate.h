#pragma once
// Draws the cells of the list grid and the result grid: the style paints the background
// (the selection colour on the selected row), then the cell's picture or its text in the
// row's state colour, 5 pixels right and 1 pixel down, on one line, centred vertically.
#include <QStyledItemDelegate>

namespace kelvbook {

class series_grid_delegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // flags_top: the flags' distance from the cell's top (2 on the list grid, 4 on the
  // result grid).
  series_grid_delegate(int flags_top, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int flags_top_;
};

}  // namespace kelvbook
