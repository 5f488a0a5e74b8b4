#include "kelvbook/ui/pages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kelvbook {

page_frame::page_frame(const QString& name, QWidget* parent) : QFrame(parent) {
  setObjectName(name);
  setAutoFillBackground(true);
  hide();
}

void page_frame::open_page() {
  show();
  raise();
}

Tinit_screen::Tinit_screen(QWidget* parent) : page_frame(QStringLiteral("init_screen1"), parent) {
  auto* layout = new QVBoxLayout(this);
  auto* logo = new QLabel(QStringLiteral("Kelvara"), this);
  logo->setObjectName(QStringLiteral("logo"));
  QFont f = logo->font();
  f.setPointSize(28);
  f.setBold(true);
  logo->setFont(f);
  logo->setAlignment(Qt::AlignCenter);
  layout->addWidget(logo);
  show();
}

}  // namespace kelvbook
