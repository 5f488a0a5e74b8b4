#pragma once
// The pages of the main form: inline frames filling the area between the speed bar and
// the status bar. A page opens by being shown and raised and closes by being hidden,
// which uncovers the visible page below it.
#include <QFrame>

namespace kelvbook {

class page_frame : public QFrame {
  Q_OBJECT
 public:
  page_frame(const QString& name, QWidget* parent);
  // Shows the page and brings it to the front.
  void open_page();
};

}  // namespace kelvbook
