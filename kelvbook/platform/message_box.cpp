#include "kelvbook/platform/message_box.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <algorithm>
#include <deque>
#include <vector>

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
// on one row, and how many more there are; the whole text is behind the box's details button,
// in a field that scrolls.
constexpr qsizetype shown_lines = 16;

// One entry on one row of `width` pixels. The folders of its paths give way first, each losing
// its middle, so that the names of the files stay whole; an entry still too wide loses its end.
QString one_row(const QFontMetrics& metrics, const QString& line, int width) {
  if (metrics.horizontalAdvance(line) <= width) return line;
  // every word holding a slash: its part before the last slash is a folder
  struct span {
    qsizetype start, length;
  };
  std::vector<span> folders;
  for (qsizetype i = 0; i < line.size();) {
    if (line[i].isSpace()) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < line.size() && !line[end].isSpace()) ++end;
    const qsizetype slash = line.lastIndexOf(QLatin1Char('/'), end - 1);
    if (slash > i + 1) folders.push_back({i, slash - i});
    i = end;
  }
  // the widest folders give way first
  std::vector<std::pair<int, std::size_t>> by_width;
  for (std::size_t k = 0; k < folders.size(); ++k)
    by_width.push_back({metrics.horizontalAdvance(line.mid(folders[k].start, folders[k].length)), k});
  std::stable_sort(by_width.begin(), by_width.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<QString> shown(folders.size());
  auto joined = [&] {
    QString out;
    qsizetype at = 0;
    for (std::size_t k = 0; k < folders.size(); ++k) {
      out += line.mid(at, folders[k].start - at);
      out += shown[k].isNull() ? line.mid(folders[k].start, folders[k].length) : shown[k];
      at = folders[k].start + folders[k].length;
    }
    return out + line.mid(at);
  };
  for (const auto& [folder_width, k] : by_width) {
    const int excess = metrics.horizontalAdvance(joined()) - width;
    if (excess <= 0) break;
    const QString folder = line.mid(folders[k].start, folders[k].length);
    const QString elided = metrics.elidedText(folder, Qt::ElideMiddle, folder_width - excess);
    shown[k] = elided.isEmpty() ? QString(QChar(0x2026)) : elided;
  }
  return metrics.elidedText(joined(), Qt::ElideRight, width);
}

QString shortened(const QMessageBox& box, const QStringList& lines) {
  const QFontMetrics metrics(box.font());
  const QRect screen = box.screen() ? box.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  // the box wraps its text at about 500 pixels, less its icon and margins
  const int width = std::min(320, screen.width() / 3);
  QStringList shown{lines.front()};
  for (qsizetype i = 1; i < shown_lines - 1; ++i) shown << one_row(metrics, lines[i], width);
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

namespace {
QString& no_text() {
  static QString text = QStringLiteral("&No");
  return text;
}
}  // namespace

void set_no_caption(const QString& caption) { no_text() = caption; }
QString no_caption() { return no_text(); }

box_answer ask_ok_no(QWidget* parent, const std::string& text) {
  if (state().on) return queued(box_kind::question, text);
  QMessageBox box(QMessageBox::Question, title_of(box_kind::question), from_cp1252(text), QMessageBox::NoButton,
                  parent);
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  QPushButton* no = box.addButton(QMessageBox::No);
  no->setText(no_text());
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
