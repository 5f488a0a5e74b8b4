#pragma once
// The list grid's model over the open list: one row per series (one empty row when the
// list is empty), the 15 list columns, headers from the translated texts.
#include <QAbstractTableModel>

#include "kelvbook/document/series_record.h"
#include "kelvbook/ui/settings/ui_texts.h"

namespace kelvbook {

class list_grid_model : public QAbstractTableModel {
  Q_OBJECT
 public:
  list_grid_model(const series_list& list, const ui_text_table& texts, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The list was replaced, emptied or reordered.
  void list_replaced();
  // The translated texts changed.
  void headers_changed();

 private:
  const series_list& list_;
  const ui_text_table& texts_;
};

}  // namespace kelvbook
