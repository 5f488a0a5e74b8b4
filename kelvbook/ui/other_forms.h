#pragma once
// The two other separate windows of the program: the layout options window and the about box.
#include <QWidget>

namespace kelvbook {

// Layout colour options and banners; its bounds are kept in window.xml.
class TlayoutOptionsFrame : public QWidget {
  Q_OBJECT
 public:
  TlayoutOptionsFrame();

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* e) override;
};

class Tabout : public QWidget {
  Q_OBJECT
 public:
  Tabout();
};

}  // namespace kelvbook
