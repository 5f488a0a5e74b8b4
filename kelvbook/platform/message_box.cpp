#include "kelvbook/platform/message_box.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <algorithm>
#include <deque>

#include "kelvbook/platform/codepage.h"

namespace kelvbook::platform {
namespace {

struct queue_state {
  bool on = false;
  std::deque<box_answer> answers;
  std::vector<shown_box> shown;
};

queue_state& state() {
  static queue_state s;
  return s;
}

box_answer queued(box_kind kind, const std::string& text) {
  auto& s = state();
  s.shown.push_back({kind, text});
  if (kind != box_kind::question) return box_answer::ok;
  if (s.answers.empty()) return box_answer::closed;  // an unplanned question: as if closed
  box_answer a = s.answers.front();
  s.answers.pop_front();
  return a;
}

QString& title_of(box_kind kind) {
  static QString titles[] = {QStringLiteral("Confirm"), QStringLiteral("Warning"), QStringLiteral("Error"),
                             QStringLiteral("Information")};
  return titles[static_cast<int>(kind)];
}

// A text of many lines (the files a command could not make, one a line) would make a box
// taller than the screen: the box shows its first line and the start of the list, each entry
// on one row with the middle of a long one left out, and how many more there are; the whole
// text is behind the box's details button, in a field that scrolls.
constexpr qsizetype shown_lines = 16;

QString shortened(const QMessageBox& box, const QStringList& lines) {
  const QFontMetrics metrics(box.font());
  const QRect screen = box.screen() ? box.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  // the box wraps its text at about 500 pixels, less its icon and margins
  const int width = std::min(320, screen.width() / 3);
  QStringList shown{lines.front()};
  for (qsizetype i = 1; i < shown_lines - 1; ++i) shown << metrics.elidedText(lines[i], Qt::ElideMiddle, width);
  shown << QStringLiteral("... and %1 more").arg(lines.size() - (shown_lines - 1));
  return shown.join(QLatin1Char('\n'));
}

void show_single(QWidget* parent, box_kind kind, const QString& text) {
  if (state().on) {
    queued(kind, to_cp1252(text));
    return;
  }
  QMessageBox::Icon icon = kind == box_kind::warning ? QMessageBox::Warning
                           : kind == box_kind::error ? QMessageBox::Critical
                                                     : QMessageBox::Information;
  QMessageBox box(icon, title_of(kind), text, QMessageBox::Ok, parent);
  const QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() > shown_lines) {
    box.setText(shortened(box, lines));
    box.setDetailedText(text);
  }
  box.exec();
}

}  // namespace

void set_box_title(box_kind kind, const QString& title) { title_of(kind) = title; }
QString box_title(box_kind kind) { return title_of(kind); }

box_answer ask_ok_no(QWidget* parent, const std::string& text) {
  if (state().on) return queued(box_kind::question, text);
  QMessageBox box(QMessageBox::Question, title_of(box_kind::question), from_cp1252(text), QMessageBox::NoButton,
                  parent);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  QPushButton* no = box.addButton(QMessageBox::No);
  // Qt would take the close box for No; a hidden escape button keeps "closed" apart.
  QPushButton* closed = box.addButton(QStringLiteral("close"), QMessageBox::RejectRole);
  closed->hide();
  box.setEscapeButton(closed);
  box.setDefaultButton(ok);
  box.exec();
  if (box.clickedButton() == ok) return box_answer::ok;
  if (box.clickedButton() == no) return box_answer::no;
  return box_answer::closed;
}

void show_warning(QWidget* parent, const std::string& text) {
  show_single(parent, box_kind::warning, from_cp1252(text));
}
void show_error(QWidget* parent, const std::string& text) { show_single(parent, box_kind::error, from_cp1252(text)); }
void show_information(QWidget* parent, const std::string& text) {
  show_single(parent, box_kind::information, from_cp1252(text));
}
void show_system_warning(QWidget* parent, const std::string& text) {
  show_single(parent, box_kind::warning, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
void show_system_error(QWidget* parent, const std::string& text) {
  show_single(parent, box_kind::error, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

box_answer ask_system_overwrite(QWidget* parent, const std::string& text) {
  const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (state().on) return queued(box_kind::question, to_cp1252(shown));
  QMessageBox box(QMessageBox::Warning, title_of(box_kind::question), shown, QMessageBox::NoButton, parent);
  QPushButton* overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setEscapeButton(cancel);
  box.setDefaultButton(cancel);
  box.exec();
  if (box.clickedButton() == overwrite) return box_answer::ok;
  if (box.clickedButton() == cancel) return box_answer::no;
  return box_answer::closed;
}

void show_captioned(QWidget* parent, const std::string& text, const std::string& caption) {
  if (state().on) {
    queued(box_kind::information, text);
    state().shown.back().caption = caption;
    return;
  }
  const QString title = caption.empty() ? QStringLiteral("Information")
                                        : QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  QMessageBox box(QMessageBox::Information, title, from_cp1252(text), QMessageBox::Ok, parent);
  // a long reason does not fit a title bar: it is shown below the text as well
  if (!caption.empty()) box.setInformativeText(title);
  box.exec();
}

namespace box_queue {
void enable(bool on) {
  auto& s = state();
  s.on = on;
  s.answers.clear();
  s.shown.clear();
}
bool enabled() { return state().on; }
void push(box_answer answer) { state().answers.push_back(answer); }
std::size_t pending() { return state().answers.size(); }
std::vector<shown_box> take_shown() {
  std::vector<shown_box> out;
  out.swap(state().shown);
  return out;
}
}  // namespace box_queue

}  // namespace kelvbook::platform
