#include "kelvbook/ui/other_forms.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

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

Tabout::Tabout() {
  setObjectName(QStringLiteral("about"));
  setWindowTitle(QStringLiteral("About"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Kelvara v3.0.4"), this));
  resize(320, 200);
}

}  // namespace kelvbook
