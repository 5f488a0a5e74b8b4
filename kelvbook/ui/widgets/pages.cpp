/*
 * Keeps the keyboard on the front page of a stack of sibling frames, and builds small controls for
 * such pages. Opening a page raises it and calls take_focus; hiding one queues focus_front_page on
 * the parent, which finds the next open page by child order and calls take_focus there.
 */
#include "kelvbook/ui/widgets/pages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHideEvent>
#include <QPointer>
#include <QTimer>

namespace kelvbook {

page_frame::page_frame(const QString& name, QWidget* parent) : QFrame(parent) {
  setObjectName(name);
  setAutoFillBackground(true);
  hide();
}

void page_frame::open_page() {
  show();
  raise();
  // the page in front takes the keyboard, unless one of its controls has it already
  QWidget* focus = window()->focusWidget();
  if (!focus || !isAncestorOf(focus)) take_focus();
}

void page_frame::take_focus() {
  // The focus chain is a ring through the whole window, so the walk stops at the first widget
  // outside the page or on coming back to the page itself.
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
    if (!isAncestorOf(w)) break;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void page_frame::hideEvent(QHideEvent* e) {
  QFrame::hideEvent(e);
  // A spontaneous hide comes from the window system, for example when the window is minimised, and
  // uncovers no other page.
  if (e->spontaneous() || !parentWidget()) return;
  QWidget* focus = window()->focusWidget();
  // Focus held by a widget outside this page stays where it is.
  if (focus && focus != this && !isAncestorOf(focus)) return;
  // The command that closed the page may enable the page below it only after this: the
  // keyboard moves once the command is over.
  QPointer<QWidget> area = parentWidget();
  // With the area as context object, Qt drops the call if the area is destroyed first.
  QTimer::singleShot(0, area, [area] {
    if (area) focus_front_page(area);
  });
}

void focus_front_page(QWidget* page_area) {
  const QObjectList& children = page_area->children();
  // the children's order is their stacking order, the front one last
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    auto* page = qobject_cast<page_frame*>(*it);
    // isHidden is true only for a page hidden itself, so an open page still counts while its
    // window is not on screen.
    if (!page || page->isHidden()) continue;
    page->take_focus();
    return;
  }
}

QPushButton* bold_button(const QString& caption, const char* name, const char* colour, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; }"
                                  "QPushButton:disabled { color: gray; }")
                       .arg(QString::fromLatin1(colour)));
  return b;
}

// Both controls are children of the box, so the pointers handed back through edit and browse are
// valid only while the box lives.
QGroupBox* path_box(const QString& caption, const char* name, QLineEdit*& edit, const char* edit_name,
                    QPushButton*& browse, const char* browse_name, QWidget* parent) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* row = new QHBoxLayout(box);
  edit = new QLineEdit(box);
  edit->setObjectName(QString::fromLatin1(edit_name));
  edit->setEnabled(false);
  browse = new QPushButton(QStringLiteral("Browse ..."), box);
  browse->setObjectName(QString::fromLatin1(browse_name));
  row->addWidget(edit, 1);
  row->addWidget(browse);
  return box;
}

void show_status_line(QLabel* label, const QString& text, bool refusal) {
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setStyleSheet(refusal ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
  label->setText(text);
}

}  // namespace kelvbook
