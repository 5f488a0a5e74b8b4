/*
 * Paints each heading section over the style's button and fits its text to the section. The model
 * supplies the full heading and, under a separate role, the sort mark that ends it; fitted_heading
 * uses both to decide what to shorten.
 */
#include "kelvbook/ui/list_view/series_grid_header.h"

#include <QPainter>
#include <algorithm>
#include <QStyleOptionHeader>

namespace kelvbook {

namespace {
const QColor header_sky_blue(0x87, 0xce, 0xeb);
}

QString fitted_heading(const QString& text, const QString& mark, const QFontMetrics& metrics, int width) {
  // A heading without a mark comes back whole even when too wide; the clip in paintSection then
  // cuts it.
  if (mark.isEmpty() || !text.endsWith(mark) || metrics.horizontalAdvance(text) <= width) return text;
  const QString base = text.left(text.size() - mark.size());
  // With 60 pixels and a mark 12 wide, the base gets 48. A mark wider than the section leaves the
  // base 0, not a negative width.
  return metrics.elidedText(base, Qt::ElideRight, std::max(0, width - metrics.horizontalAdvance(mark))) + mark;
}

series_grid_header::series_grid_header(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setHighlightSections(false);
  // A header view created directly is not clickable by default, so without this it reports no
  // section clicks.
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
  opt.palette.setColor(QPalette::Button, header_sky_blue);
  opt.palette.setColor(QPalette::Window, header_sky_blue);
  painter->fillRect(rect, header_sky_blue);
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
  // Leaves the outermost pixel, so the style's edge lines stay while its face is covered with the
  // plain colour.
  painter->fillRect(rect.adjusted(1, 1, -1, -1), header_sky_blue);
  QString text = model() ? model()->headerData(logical_index, orientation(), Qt::DisplayRole).toString() : QString();
  const QString mark = model() ? model()->headerData(logical_index, orientation(), sort_mark_role).toString() : QString();
  painter->setClipRect(rect);
  painter->setPen(palette().color(QPalette::ButtonText));
  QRect text_rect = rect.translated(5, 1);
  // Keeps the shifted text inside the section: one 100 pixels wide leaves 95 for the heading.
  text_rect.setRight(rect.right());
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    fitted_heading(text, mark, painter->fontMetrics(), text_rect.width()));
  painter->restore();
}

}  // namespace kelvbook
