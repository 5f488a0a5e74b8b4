#pragma once
// The heading row of the list grid and the result grid: sky blue sections acting as
// buttons, each heading drawn 5 pixels right and 1 pixel down from the section's corner,
// on one line, centred vertically and cut at the section's right edge.
#include <QHeaderView>

namespace kelvbook {

class series_grid_header : public QHeaderView {
  Q_OBJECT
 public:
  explicit series_grid_header(QWidget* parent);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;
};

}  // namespace kelvbook
