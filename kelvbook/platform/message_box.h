#pragma once
// Message boxes of the program: the OK/No question and the single-button warnings,
// errors and notes. The question tells its three outcomes apart (OK, No, and the box
// closed without a button), which the window's commands treat differently.
//
// Tests put answers in a queue instead of clicking: while the queue mode is on no box is
// shown; every box is recorded with its kind and text, and each question takes the next
// queued answer.
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace kelvbook::platform {

enum class box_answer { ok, no, closed };
enum class box_kind { question, warning, error, information };

// texts are Windows-1252
box_answer ask_ok_no(QWidget* parent, const std::string& text);
void show_warning(QWidget* parent, const std::string& text);
void show_error(QWidget* parent, const std::string& text);
void show_information(QWidget* parent, const std::string& text);
// Messages of the system (a failed save and its reason) that hold file-system paths: the
// text is UTF-8, as the paths in it are. Tests see it as Windows-1252 like the others.
void show_system_warning(QWidget* parent, const std::string& text);
void show_system_error(QWidget* parent, const std::string& text);
// A question of the system with the buttons Overwrite (answer ok) and Cancel (answer no);
// the text is UTF-8 as above.
box_answer ask_system_overwrite(QWidget* parent, const std::string& text);

// A note with a fixed text of its own and a caption of the system (a reason that may hold
// file-system paths, UTF-8) as its window title; an empty caption leaves the usual title.
void show_captioned(QWidget* parent, const std::string& text, const std::string& caption);

// The window titles of the boxes of each kind (English until a language sets them).
void set_box_title(box_kind kind, const QString& title);
QString box_title(box_kind kind);
// The caption of the questions' No button ("&No" until a language sets it; OK stays "OK").
void set_no_caption(const QString& caption);
QString no_caption();

struct shown_box {
  box_kind kind;
  std::string text;
  std::string caption = {};  // the window title a captioned box was given
};

namespace box_queue {
// Switches the queue mode on or off; switching clears answers and records.
void enable(bool on);
bool enabled();
void push(box_answer answer);
// Answers still waiting (a test checks that every answer was used).
std::size_t pending();
// The boxes shown since the last call, oldest first; clears the record.
std::vector<shown_box> take_shown();
}  // namespace box_queue

}  // namespace kelvbook::platform
