/*
 * Builds the about window in code and reports when it closes. The constructor stacks the controls
 * in one vertical layout and wires the button to the handler that opens the donation page. Closing
 * runs the base handler first and then emits closed, the signal by which an owner learns that the
 * window is going away.
 */
#include "kelvbook/ui/main_form/credits.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kelvbook/platform/web_address.h"

namespace kelvbook {

Tabout::Tabout() {
  setObjectName(QStringLiteral("about"));
  setWindowTitle(QStringLiteral(" About Kelvara 3"));
  // a close button only: the hints name every button, or the platform adds its own
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Light));
  setPalette(pal);
  resize(347, 312);

  auto* l = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Kelvara v3.0"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  Label1->setFont(bold);
  l->addWidget(Label1);
  Label2 = new QLabel(QStringLiteral("Written by the Kelvara team"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  l->addWidget(Label2);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("JvxSplitter1"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  l->addWidget(line);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // Disabled as well as read-only, so the text takes no focus and cannot be selected. Qt then
  // paints it from the Disabled colour group, which is why the text and background colours below
  // are set for that group.
  Memo1->setEnabled(false);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette memo = Memo1->palette();
  memo.setColor(QPalette::Disabled, QPalette::Text, QColor(60, 60, 60));
  memo.setColor(QPalette::Disabled, QPalette::Base, pal.color(QPalette::Window));
  Memo1->setPalette(memo);
  Memo1->setPlainText(
      QStringLiteral("Thank you for using Kelvara!\n\n"
                     "Many thanks also to everyone who helped in the forums: with bug reports, ideas, "
                     "translations and answers to other users' questions. The program is what it is "
                     "because of you."));
  // Stretch 1 gives the text all spare height; the other rows keep their own.
  l->addWidget(Memo1, 1);
  JvXPButton1 = new QPushButton(QStringLiteral("Support the program and donate"), this);
  JvXPButton1->setObjectName(QStringLiteral("JvXPButton1"));
  l->addWidget(JvXPButton1);
  JvLabel1 = new QLabel(QStringLiteral("Made with care for collectors"), this);
  JvLabel1->setObjectName(QStringLiteral("JvLabel1"));
  QFont small = JvLabel1->font();
  // Two points smaller than the default but not below 6: 9 becomes 7, while 7 stops at 6. The
  // floor also covers fonts sized in pixels, whose pointSize is -1.
  small.setPointSize(std::max(small.pointSize() - 2, 6));
  JvLabel1->setFont(small);
  l->addWidget(JvLabel1, 0, Qt::AlignRight);

  connect(JvXPButton1, &QPushButton::clicked, this, &Tabout::JvXPButton1Click);
}

void Tabout::JvXPButton1Click() { platform::open_web_address(donation_web_page); }

void Tabout::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  // Qt hides the window only after this handler returns, so slots connected directly to closed
  // still find it visible.
  emit closed();
}

}  // namespace kelvbook
