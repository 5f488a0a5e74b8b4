/*
 * Paints the heading row of a grid itself: paintSection colours the section, lets the style draw
 * its button edge and puts the model's heading on top.
 */
#include "kelvbook/ui/series_grid_header.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace kelvbook {

namespace {
const QColor sky_blue(0x87, 0xce, 0xeb);
}

series_grid_header::series_grid_header(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setHighlightSections(false);
  setSectionsClickable(true);
  setSectionResizeMode(QHeaderView::Interactive);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void series_grid_header::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  if (!rect.isValid()) return;
  painter->save();
  // the raised button face in sky blue, then the heading
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  opt.rect = rect;
  opt.section = logical_index;
  opt.palette.setColor(QPalette::Button, sky_blue);
  opt.palette.setColor(QPalette::Window, sky_blue);
  painter->fillRect(rect, sky_blue);
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
  // Covers the style's face but leaves the outermost pixel on each side, which keeps that much of
  // the button edge visible.
  painter->fillRect(rect.adjusted(1, 1, -1, -1), sky_blue);
  QString text = model() ? model()->headerData(logical_index, orientation(), Qt::DisplayRole).toString() : QString();
  painter->setClipRect(rect);
  painter->setPen(palette().color(QPalette::ButtonText));
  QRect text_rect = rect.translated(5, 1);
  // translated() moved the right edge too: a section from x 100 to 179 gives a text area from 105
  // to 184, and this brings its end back to 179.
  text_rect.setRight(rect.right());
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  painter->restore();
}

}  // namespace kelvbook
