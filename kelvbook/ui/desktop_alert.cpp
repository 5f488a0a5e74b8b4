/*
 * Shows a small frameless note in the corner of the primary screen and reports a click on its
 * text. The owner sets header and message, then calls show_alert. The close button only hides the
 * note, while a press on the message hides it and emits message_clicked, so the owner can tell the
 * two apart.
 */
#include "kelvbook/ui/desktop_alert.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelvbook {

desktop_alert::desktop_alert(const QString& name)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // The name is also the selector in the style sheet below, which keeps border and background on
  // the note itself and off its labels.
  setObjectName(name);
  setFixedSize(260, 85);
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("#%1 { border: 1px solid #808080; background: #ffffe1; }").arg(name));
  // narrow margins: the header and up to three lines of message share the 85 pixels
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(6, 2, 6, 6);
  l->setSpacing(0);
  auto* top = new QHBoxLayout;
  header_ = new QLabel(QStringLiteral("Lending warning"), this);
  header_->setObjectName(QStringLiteral("header"));
  header_->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-style: italic"));
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("close"));
  close->setText(QStringLiteral("x"));
  close->setAutoRaise(true);
  top->addWidget(header_, 1);
  top->addWidget(close);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("message"));
  message_->setCursor(Qt::PointingHandCursor);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  // A QLabel has no clicked signal, so its mouse presses are caught in eventFilter.
  message_->installEventFilter(this);
  l->addLayout(top);
  l->addWidget(message_, 1);
  connect(close, &QToolButton::clicked, this, &QWidget::hide);
}

void desktop_alert::set_header(const QString& text) { header_->setText(text); }
QString desktop_alert::header() const { return header_->text(); }
void desktop_alert::set_message(const QString& text) {
  // The untrimmed text is kept for message(): "\nTwo overdue\n" is shown as "Two overdue" but
  // returned whole.
  message_text_ = text;
  // The line breaks around the text only centre it, as the label does itself: shown, they
  // would take two of the three lines there is room for.
  message_->setText(text.trimmed());
}
QString desktop_alert::message() const { return message_text_; }

void desktop_alert::show_alert() {
  // The place is worked out at each showing, so a changed screen or taskbar is taken into account.
  // With an available area of 1920 by 1040 at the origin, right() is 1919 and bottom() 1039, which
  // puts the note at 1651, 946. Without a screen it stays where it was.
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    QRect r = s->availableGeometry();
    move(r.right() - width() - 8, r.bottom() - height() - 8);
  }
  show();
  raise();
}

bool desktop_alert::eventFilter(QObject* watched, QEvent* event) {
  if (watched == message_ && event->type() == QEvent::MouseButtonPress) {
    // The note goes away before the signal, so it does not lie on top of anything a receiver
    // opens.
    hide();
    emit message_clicked();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelvbook
