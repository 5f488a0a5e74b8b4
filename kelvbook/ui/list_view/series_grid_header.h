#pragma once
// The heading row of the list grid and the result grid: sky blue sections acting as
// buttons, each heading drawn 5 pixels right and 1 pixel down from the section's corner,
// on one line, centred vertically and cut at the section's right edge.
#include <QFontMetrics>
#include <QHeaderView>
#include <QString>

namespace kelvbook {

// Header data role of the sort column: the sort mark that ends its heading.
inline constexpr int sort_mark_role = Qt::UserRole + 1;

// The heading as drawn in `width` pixels: whole when it fits; otherwise the part before the
// sort mark `mark` (which ends the heading of the sort column) is cut short, so that the
// mark still shows.
QString fitted_heading(const QString& text, const QString& mark, const QFontMetrics& metrics, int width);

class series_grid_header : public QHeaderView {
  Q_OBJECT
 public:
  explicit series_grid_header(QWidget* parent);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;
};

}  // namespace kelvbook
