#pragma once
// The layout options window, a separate window of the program (the about box is in credits.h).
#include <QWidget>

#include "kelvbook/ui/credits.h"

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

}  // namespace kelvbook
