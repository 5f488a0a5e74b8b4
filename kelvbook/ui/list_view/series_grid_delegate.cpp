/*
 * Paints a cell in two passes: the style draws the background without text, then the column number
 * decides whether a rating, flags, a mark or the text goes on top. All content comes through the
 * model's roles, so the delegate holds nothing but the flags' offset.
 */
#include "kelvbook/ui/list_view/series_grid_delegate.h"

#include <QApplication>
#include <QPainter>

#include "kelvbook/ui/list_view/grid_pictures.h"
#include "kelvbook/ui/list_view/series_grid_model.h"

namespace kelvbook {

series_grid_delegate::series_grid_delegate(int flags_top, QObject* parent)
    : QStyledItemDelegate(parent), flags_top_(flags_top) {}

namespace {

// A number without a picture draws nothing, which is how -1 leaves a slot empty.
void draw_picture(QPainter* p, const std::vector<QPixmap>& pictures, int n, int x, int y) {
  if (n < 0 || static_cast<std::size_t>(n) >= pictures.size()) return;
  p->drawPixmap(x, y, pictures[static_cast<std::size_t>(n)]);
}

}  // namespace

void series_grid_delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  // background and selection only: the text is ours
  QStyleOptionViewItem bg = option;
  // This call fills in the display text, so the text must be cleared after it; otherwise the style
  // would draw it a second time.
  initStyleOption(&bg, index);
  bg.text.clear();
  const QWidget* w = option.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &bg, painter, w);

  // The empty row must stop here: its other roles give invalid values, which toInt reads as 0, a
  // real picture number.
  if (index.data(series_grid_model::series_role).toInt() < 0) return;
  const QRect r = option.rect;
  painter->save();
  painter->setClipRect(r);
  switch (index.column()) {
    case 1:
      draw_picture(painter, rating_pictures(), index.data(series_grid_model::rating_role).toInt(),
                   r.left() + r.width() / 2 - 15, r.top() + 2);
      break;
    case 6:
    case 7: {
      const QList<int> flags = index.data(series_grid_model::flags_role).value<QList<int>>();
      // Slots are 22 pixels apart for flags 21 wide. The third starts at 3 + 44 = 47, even if an
      // earlier slot is empty.
      for (int k = 0; k < flags.size(); ++k)
        draw_picture(painter, flag_pictures_list(), flags[k], r.left() + 22 * k + 3, r.top() + flags_top_);
      break;
    }
    case 11:
    case 13:
    case 14:
      draw_picture(painter, mark_pictures(), index.data(series_grid_model::mark_role).toInt(),
                   r.left() + r.width() / 2 - 7, r.top() + 2);
      break;
    default: {
      QVariant colour = index.data(Qt::ForegroundRole);
      if (colour.canConvert<QColor>()) painter->setPen(colour.value<QColor>());
      painter->setFont(option.font);
      QRect text_rect = r.translated(5, 1);
      // The shift also moved the right edge 5 pixels into the next cell; this puts it back.
      text_rect.setRight(r.right());
      painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        index.data(Qt::DisplayRole).toString());
      break;
    }
  }
  // Undoes the clip, pen and font, which would otherwise carry over to the next cell.
  painter->restore();
}

}  // namespace kelvbook
