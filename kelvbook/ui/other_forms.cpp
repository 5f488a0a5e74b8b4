/*
 * Builds the layout options window with its name, title and start size, and emits closed() once
 * the base class has handled the close event.
 */
#include "kelvbook/ui/other_forms.h"

#include <QCloseEvent>

namespace kelvbook {

TlayoutOptionsFrame::TlayoutOptionsFrame() {
  setObjectName(QStringLiteral("layoutOptionsFrame"));
  setWindowTitle(QStringLiteral("Layout options"));
  resize(560, 420);
}

void TlayoutOptionsFrame::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  emit closed();
}

}  // namespace kelvbook
