/*
 * Builds the tip dialog and steps through its tips. The constructor keeps its own list of tips,
 * lays out the widgets and shows the first one; the Next button then calls next_tip, which starts
 * again after the last. The startup box is only reported through show_on_startup; nothing is
 * stored here.
 */
#include "kelvbook/ui/main_form/tip_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvbook {

namespace {
// Lets the window open with English labels when the language supplied none.
QString or_default(const QString& text, const char* fallback) {
  return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}
}  // namespace

tip_window::tip_window(const tip_texts& texts, bool show_on_startup, QWidget* parent)
    : QDialog(parent), tips_(texts.tips) {
  setObjectName(QStringLiteral("JvTipOfDay1"));
  setWindowTitle(or_default(texts.title, "Tips and Tricks"));
  setModal(true);
  resize(420, 240);
  auto* l = new QVBoxLayout(this);
  header = new QLabel(or_default(texts.header, "Did you know..."), this);
  header->setObjectName(QStringLiteral("header"));
  QFont f = header->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  header->setFont(f);
  l->addWidget(header);
  tip = new QLabel(this);
  tip->setObjectName(QStringLiteral("tip"));
  tip->setWordWrap(true);
  tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  tip->setFrameShape(QFrame::StyledPanel);
  // A label does not paint its palette's Window colour by itself; without this the pale yellow set
  // below would not show.
  tip->setAutoFillBackground(true);
  QPalette pal = tip->palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 225));
  tip->setPalette(pal);
  tip->setMargin(8);
  // The stretch of 1 gives the tip all the spare height.
  l->addWidget(tip, 1);
  auto* row = new QHBoxLayout;
  startup_box = new QCheckBox(or_default(texts.checkbox, "&Show Tips on Startup"), this);
  startup_box->setObjectName(QStringLiteral("startup_box"));
  startup_box->setChecked(show_on_startup);
  next_button = new QPushButton(or_default(texts.next, "&Next Tip"), this);
  next_button->setObjectName(QStringLiteral("next_button"));
  close_button = new QPushButton(or_default(texts.close, "&Close"), this);
  close_button->setObjectName(QStringLiteral("close_button"));
  row->addWidget(startup_box);
  row->addStretch();
  row->addWidget(next_button);
  row->addWidget(close_button);
  l->addLayout(row);
  // With one tip or none there is nothing to step to.
  next_button->setEnabled(tips_.size() > 1);
  tip->setText(tips_.isEmpty() ? QString() : tips_.front());
  connect(next_button, &QPushButton::clicked, this, &tip_window::next_tip);
  connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
}

bool tip_window::show_on_startup() const { return startup_box->isChecked(); }

void tip_window::next_tip() {
  // next_tip is public, so it can be called with no tips; the remainder below would then divide by
  // zero.
  if (tips_.isEmpty()) return;
  // With three tips the index runs 0, 1, 2, 0.
  current_ = (current_ + 1) % static_cast<int>(tips_.size());
  tip->setText(tips_[current_]);
}

}  // namespace kelvbook
