// Reading and writing the list file from the main window: the progress dialog and
// everything the reader drives afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <new>

#include "kelvbook/document/list_file.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/conversion/conversion_frame.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/languages/ui_text_qt.h"
#include "kelvbook/ui/lending/desktop_alert.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/options/list_display_options.h"

namespace kelvbook {

class form_read_host : public list_read_host {
 public:
  // The reader fills `loaded`, which becomes the open list once it is complete.
  form_read_host(TForm1& f, ::kelvbook::series_list& loaded) : f_(f), loaded_(loaded) {}
  bool handed_to_conversion = false;

  void not_a_list(const std::string& path) override {
    handed_to_conversion = true;
    f_.frame_conversion1->open_page();
    f_.frame_conversion1->Edit1->setText(platform::path_for_display(path));
  }
  void progress_show(int maximum) override { f_.progress_show(maximum); }
  void progress_position(int position) override { f_.progress_position(position); }
  void progress_hide() override { f_.progress_hide(); }
  void group_name_added(const std::string& name) override {
    f_.display_single1->add_group_completion(platform::from_cp1252(name));
  }
  void refill_grid(const series_list&) override {
    // the grids follow; the reader does not touch the list after this call
    f_.series_owner_.replace(std::move(loaded_));
  }
  void show_summary(const list_summary& s) override { f_.display_list1->show_summary(s); }
  void list_opened(const std::string& path, const list_summary& s) override {
    f_.list_file_name_ = path;
    f_.display_list1->open_page();
    f_.list_open_ = true;
    f_.commands_list_read();
    f_.set_status(2, ui_qtext(f_.settings_.texts(), ui_slot_list_opened));
    f_.set_status(1, platform::from_cp1252(s.size_text));
    f_.start_status_timer();
  }
  void overdue_lendings(int count) override {
    f_.overdue_lendings_ = count;
    if (f_.settings_.options().lending_warn) f_.show_overdue_alert(count);
  }
  void update_recent_files(const std::string& path) override { f_.update_recent_files(path); }

 private:
  TForm1& f_;
  ::kelvbook::series_list& loaded_;
};

namespace {
// The progress dialog gives up its native window each time it is hidden (progress_hide).
class progress_window : public QProgressDialog {
 public:
  using QProgressDialog::QProgressDialog;
  void release_native_window() { destroy(); }
};
}  // namespace

class form_write_host : public list_write_host {
 public:
  explicit form_write_host(TForm1& f) : f_(f) {}
  void progress_show(int maximum) override { f_.progress_show(maximum); }
  void progress_position(int position) override { f_.progress_position(position); }
  void progress_hide() override { f_.progress_hide(); }

 private:
  TForm1& f_;
};

bool TForm1::read_list_file(const std::string& path) {
  ::kelvbook::series_list loaded;
  form_read_host host(*this, loaded);
  // Taken before the read: a file replaced while it is read counts as changed.
  const file_stamp before = stamp_of(path);
  list_read_result r;
  try {
    r = kelvbook::read_list_file(path, loaded, editor_->group_names(), host);
  } catch (const std::bad_alloc&) {
    // What was read is dropped, and the window is as before.
    progress_hide();
    ::kelvbook::series_list().swap(loaded);
    if (list_open_)
      close_list_steps();
    else if (!series_list().empty())
      list_cleared();
    platform::show_system_error(this, "Not enough memory to open " + path);
    return false;
  }
  progress_hide();
  if (r.ok()) {
    list_file_stamp_ = before;
    stamped_list_file_ = path;
    return true;
  }
  if (host.handed_to_conversion || r.status == list_read_status::not_a_list) return false;
  // A damaged list: nothing of it stays, the window is as before.
  list_cleared();
  std::string text = r.ui_text_slot != ui_slot_none ? settings_.texts()[r.ui_text_slot] : std::string();
  if (text.empty())
    platform::show_system_error(this, r.message);
  else
    platform::show_error(this, text);
  return false;
}

bool TForm1::may_replace_list_file(const std::string& path, file_stamp& known) {
  known = path == stamped_list_file_ ? list_file_stamp_ : file_stamp{};
  if (!known.exists) return true;
  const file_stamp now = stamp_of(path);
  if (!now.exists || now == known) return true;
  if (!may_replace_changed_list_file(path)) return false;
  known = now;
  return true;
}

bool TForm1::may_replace_changed_list_file(const std::string& path) {
  const std::string text = path +
                           "\n\nThis file was changed since this window opened or last saved it, perhaps by "
                           "another window. Overwrite it with this list, and lose the other changes?";
  return platform::ask_system_overwrite(this, text) == platform::box_answer::ok;
}

bool TForm1::write_list_file(const std::string& path) {
  // Cancelled: the list stays marked modified and the file as it is.
  file_stamp known;
  if (!may_replace_list_file(path, known)) return false;
  form_write_host host(*this);
  list_write_result r;
  for (;;) {
    // The file is compared with the one this window knows again just before it is replaced,
    // so that another window's save that ended meanwhile is not lost without a question.
    r = kelvbook::write_list_file(path, series_list(), host, known);
    progress_hide();
    if (!r.changed) break;
    if (!may_replace_changed_list_file(path)) return false;
    known = r.found;
  }
  if (!r.ok) {
    // the list stays marked modified and the old file as it was
    platform::show_system_error(this, r.message);
    return false;
  }
  list_file_stamp_ = r.written;
  stamped_list_file_ = path;
  commands_list_written();
  list_modified_ = false;
  list_file_name_ = path;
  set_status(2, ui_qtext(settings_.texts(), ui_slot_list_saved));
  start_status_timer();
  return true;
}

void TForm1::show_overdue_alert(int count) {
  // every capital X of the text stands for the count
  std::string text = settings_.texts()[ui_slot_lending_alert];
  std::string message = "\n";
  for (char c : text) message += c == 'X' ? std::to_string(count) : std::string(1, c);
  message += "\n";
  JvDesktopAlert1->set_message(platform::from_cp1252(message));
  JvDesktopAlert1->show_alert();
}

// ---- progress dialog ----

void TForm1::progress_show(int maximum) {
  if (!JvProgressDialog1) {
    JvProgressDialog1 = new progress_window(this);
    JvProgressDialog1->setObjectName(QStringLiteral("JvProgressDialog1"));
    JvProgressDialog1->setCancelButton(nullptr);
    JvProgressDialog1->setWindowModality(Qt::WindowModal);
    JvProgressDialog1->setMinimumDuration(0);
    JvProgressDialog1->setAutoClose(false);
    JvProgressDialog1->setAutoReset(false);
  }
  progress_maximum_ = std::max(maximum, 0);
  progress_shown_step_ = -1;
  JvProgressDialog1->setLabelText(progress_text);
  JvProgressDialog1->setRange(0, std::max(progress_maximum_, 1));
  JvProgressDialog1->setValue(0);
  JvProgressDialog1->move(geometry().center() - JvProgressDialog1->rect().center());
  JvProgressDialog1->show();
}

void TForm1::progress_position(int position) {
  if (!JvProgressDialog1 || JvProgressDialog1->isHidden()) return;
  // the bar moves in hundredths, so a long list does not spend its time repainting
  int step =
      progress_maximum_ > 0 ? static_cast<int>(100LL * std::min(position, progress_maximum_) / progress_maximum_) : 100;
  if (step == progress_shown_step_) return;
  progress_shown_step_ = step;
  JvProgressDialog1->setValue(std::min(position, JvProgressDialog1->maximum()));
}

void TForm1::progress_hide() {
  if (!JvProgressDialog1 || JvProgressDialog1->isHidden()) return;
  JvProgressDialog1->hide();
  // Qt has a modal window activated once the window manager has mapped it. A short read hides
  // the dialog before that, and the late activation would make the hidden dialog the window
  // that takes the keys; without its native window, what comes late for it reaches nothing.
  static_cast<progress_window*>(JvProgressDialog1)->release_native_window();
  // Qt would go on taking the hidden dialog for the active window, and what the user types
  // next would go nowhere: the window gets the keyboard back, unless another program has it.
  if (isVisible() && QApplication::activeWindow() != nullptr) activateWindow();
}

}  // namespace kelvbook
