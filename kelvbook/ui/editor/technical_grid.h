#pragma once
// The technical grids of the editor's file and extras pages: a label column and a value
// column, a first row "General:" and one row per technical row of the shown item. Header
// rows and the first row are bold; the values of the other rows are grey.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <functional>

#include "kelvbook/document/series_record.h"

class QTableView;

namespace kelvbook {

class technical_grid_model : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `shown` finds the item whose rows are drawn, or nullptr when nothing is to be drawn.
  technical_grid_model(std::function<const item*()> shown, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The grid's row count (at least 1), as the editor sets it.
  void set_row_count(int rows);
  int row_count() const { return rows_; }
  void repaint_cells();

 private:
  std::function<const item*()> shown_;
  int rows_ = 1;
};

// Draws a cell's text 5 pixels right and 1 pixel down, on one line, centred vertically,
// in the model's font and colour.
class offset_text_delegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A grid view set up for a technical model.
QTableView* make_technical_grid(const QString& name, technical_grid_model* model, QWidget* parent);

}  // namespace kelvbook
