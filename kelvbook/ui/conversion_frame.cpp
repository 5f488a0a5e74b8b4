/*
 * Lays out one path field over a Close button, with the stretch below keeping both at the top.
 */
#include "kelvbook/ui/conversion_frame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvbook {

Tframe_conversion::Tframe_conversion(QWidget* parent) : page_frame(QStringLiteral("frame_conversion1"), parent) {
  auto* l = new QVBoxLayout(this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  JvXPButton3 = new QPushButton(QStringLiteral("Close"), this);
  JvXPButton3->setObjectName(QStringLiteral("JvXPButton3"));
  l->addWidget(Edit1);
  l->addWidget(JvXPButton3);
  l->addStretch();
  // Close goes straight to hide(), so the path in Edit1 is still there when the page is shown
  // again.
  connect(JvXPButton3, &QPushButton::clicked, this, &QWidget::hide);
}

}  // namespace kelvbook
