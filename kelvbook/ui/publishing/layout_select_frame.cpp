/*
 * Builds the layout choice page: a title row with the close button, then the list beside the
 * chosen layout's details, then the button that adds layouts. The constructor just makes and
 * places the controls; it connects no signals and fills in no layout data, which layout_choice
 * does through the public pointers. The controls are children of the page, so Qt deletes them with
 * it.
 */
#include "kelvbook/ui/publishing/layout_select_frame.h"
#include "kelvbook/ui/widgets/named_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelvbook {

namespace {

QPushButton* button(const char* caption, const char* name, QWidget* parent) {
  auto* b = named(new QPushButton(QString::fromLatin1(caption), parent), name);
  // Only a minimum, so a longer caption can still widen the button.
  b->setMinimumWidth(130);
  return b;
}

}  // namespace

Tlayout_select::Tlayout_select(QWidget* parent) : page_frame(QStringLiteral("layout_select1"), parent) {
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  select = named(new QLabel(QStringLiteral("Select HTML layout:"), this), "select");
  select->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
  JvXPToolButton1 = named(new QToolButton(this), "JvXPToolButton1");
  JvXPToolButton1->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  JvXPToolButton1->setToolTip(QStringLiteral("Close"));
  JvXPToolButton1->setAutoRaise(true);
  top->addWidget(select, 1);
  top->addWidget(JvXPToolButton1);
  outer->addLayout(top);

  auto* body = new QHBoxLayout;
  ListBox1 = named(new QListWidget(this), "ListBox1");
  ListBox1->setMinimumWidth(200);
  // The list stays between 200 and 280 pixels wide, so a wider window gives the extra room to the
  // details, which are added with stretch 1.
  ListBox1->setMaximumWidth(280);
  body->addWidget(ListBox1);

  auto* details = new QVBoxLayout;
  name = named(new QLabel(this), "name");
  name->setAlignment(Qt::AlignCenter);
  QFont big = name->font();
  // Relative to the font in use: 9 points become 17.
  big.setPointSize(big.pointSize() + 8);
  big.setBold(true);
  name->setFont(big);
  // Titles can come from installed packages; as plain text, one that holds markup is shown letter
  // by letter instead of being formatted.
  name->setTextFormat(Qt::PlainText);
  charac = named(new QLabel(QStringLiteral("Characteristics:"), this), "charac");
  Memo1 = named(new QPlainTextEdit(this), "Memo1");
  Memo1->setReadOnly(true);
  auto* by = new QHBoxLayout;
  design = named(new QLabel(QStringLiteral("Designed by:"), this), "design");
  author = named(new QLabel(this), "author");
  author->setTextFormat(Qt::PlainText);
  by->addWidget(design);
  by->addWidget(author, 1);
  details->addWidget(name);
  details->addWidget(charac);
  details->addWidget(Memo1, 1);
  details->addLayout(by);

  auto* buttons = new QHBoxLayout;
  preview = button("Preview", "preview", this);
  JvXPButton1 = button("Layout options ...", "JvXPButton1", this);
  create = button("Create HTML", "create", this);
  create->setStyleSheet(QStringLiteral("QPushButton { color: green; font-weight: bold; }"));
  buttons->addWidget(preview);
  buttons->addWidget(JvXPButton1);
  buttons->addStretch();
  buttons->addWidget(create);
  details->addLayout(buttons);
  body->addLayout(details, 1);
  outer->addLayout(body, 1);

  auto* bottom = new QHBoxLayout;
  add = button("Add new layout ...", "add", this);
  bottom->addWidget(add);
  bottom->addStretch();
  outer->addLayout(bottom);
}

}  // namespace kelvbook
