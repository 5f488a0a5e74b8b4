// Applying a language file to the program's forms: captions, hints, tab texts, dialog
// titles and the lists the language file supplies; and installing language packages.
#include <QAbstractButton>
#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTabWidget>
#include <filesystem>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/safe_save.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/conversion/conversion_frame.h"
#include "kelvbook/ui/conversion/listmaker.h"
#include "kelvbook/ui/intake/add_files.h"
#include "kelvbook/ui/intake/folder_select_frame.h"
#include "kelvbook/ui/lending/desktop_alert.h"
#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/languages/language_targets.h"
#include "kelvbook/ui/options/list_display_options.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/other_forms.h"
#include "kelvbook/settings/language_file.h"
#include "kelvbook/settings/language_package.h"
#include "kelvbook/ui/editor/single_display.h"

namespace kelvbook {

namespace {

// The label that a form layout shows beside `field`, searched through the layouts of the
// widgets around it.
QLabel* form_label_in(QLayout* layout, QWidget* field) {
  // A widget without a layout of its own passes null here, so field_label_of can climb through
  // such parents without checking them first.
  if (!layout) return nullptr;
  // A form layout that does not hold the field directly, or shows something other than a QLabel
  // beside it, does not end the search: the layouts nested in it are still tried.
  if (auto* form = qobject_cast<QFormLayout*>(layout))
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) return label;
  // Only layouts nested directly in this one are entered. An item that is a widget returns null
  // from layout(), so that widget's own layout is reached only when the climb in field_label_of
  // starts inside it.
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* inner = layout->itemAt(i)->layout())
      if (QLabel* label = form_label_in(inner, field)) return label;
  return nullptr;
}

// Climbs from the field's parent outwards, so the label in the nearest enclosing layout wins. Only
// when no form layout on the way pairs the field with a label are the window's labels tried for
// one whose buddy is the field. Null means that neither way found one.
QLabel* field_label_of(QWidget* field) {
  for (QWidget* w = field->parentWidget(); w; w = w->parentWidget())
    if (QLabel* label = form_label_in(w->layout(), field)) return label;
  for (QLabel* label : field->window()->findChildren<QLabel*>())
    if (label->buddy() == field) return label;
  return nullptr;
}

// Climbs because a QTabWidget keeps its pages in an inner stack, which makes the page's direct
// parent the stack and not the tab widget. The index counts only when the result is not null: a
// tab widget further out that does not have this very widget as a page sets it to -1, and the
// climb goes on.
QTabWidget* tabs_of(QWidget* page, int& index) {
  for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
      index = tabs->indexOf(page);
      if (index >= 0) return tabs;
    }
  return nullptr;
}

}  // namespace

// Reads from the same place that set_target_text writes to, so a change to the lookup for one kind
// belongs in both. An empty result can mean an empty text as well as an object that has no place
// for this kind.
QString language_target_text(QObject* o, language_target_kind kind) {
  using enum language_target_kind;
  // A QAction is not a widget, so w is null for it and each kind except caption then yields an
  // empty text.
  auto* w = qobject_cast<QWidget*>(o);
  switch (kind) {
    case caption:
      if (auto* a = qobject_cast<QAction*>(o)) return a->text();
      if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
      if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
      if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
      if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
      return {};
    case hint:
      return w ? w->toolTip() : QString();
    case tab: {
      int i = -1;
      QTabWidget* tabs = w ? tabs_of(w, i) : nullptr;
      return tabs ? tabs->tabText(i) : QString();
    }
    case field_label: {
      QLabel* l = w ? field_label_of(w) : nullptr;
      return l ? l->text() : QString();
    }
    case window_title:
      return w ? w->windowTitle() : QString();
  }
  return {};
}

namespace {

// An object that does not fit the kind is passed over silently, for instance a hint meant for a
// QAction or a field without a label. A text can therefore be missing on screen with nothing
// reported.
void set_target_text(QObject* o, language_target_kind kind, const QString& text) {
  using enum language_target_kind;
  auto* w = qobject_cast<QWidget*>(o);
  switch (kind) {
    case caption:
      if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
      else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(text);
      else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
      else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
      else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
      break;
    case hint:
      if (w) w->setToolTip(text);
      break;
    case tab: {
      int i = -1;
      if (QTabWidget* tabs = w ? tabs_of(w, i) : nullptr) tabs->setTabText(i, text);
      break;
    }
    case field_label:
      if (QLabel* l = w ? field_label_of(w) : nullptr) l->setText(text);
      break;
    case window_title:
      if (w) w->setWindowTitle(text);
      break;
  }
}

}  // namespace

// Pairs each name with the object under which language_control looks for the controls named in the
// target table. The pointers are those of the moment of the call, so the table is built anew for
// each load instead of being kept.
std::vector<language_scope> TForm1::language_scopes() {
  return {{"Form1", this},
          {"display_list1", display_list1},
          {"display_single1", display_single1},
          {"adding_files1", adding_files1},
          {"folder_select1", folder_select1},
          {"lending1", lending1},
          {"layout_select1", layout_select1},
          {"frame_conversion1", frame_conversion1},
          {"listmaker_convert1", listmaker_convert1},
          {"display_options", display_options},
          {"layoutOptionsFrame", layoutOptionsFrame}};
}

// Takes the language file piece by piece while load_language_file reads it. Lists, dialog titles
// and other texts that are not simply a control's caption are handled by name in key(); the rest
// goes through the language_targets() table. Titles made of several parts wait for section_ended.
class form_language_sink : public language_sink {
 public:
  explicit form_language_sink(TForm1& f) : f_(f), scopes_(f.language_scopes()) {}

  // Empties what key() will append to. Without this, loading a second language would put its
  // genres, tips and languages behind those of the first. A list whose section never starts keeps
  // its entries.
  void section_started(const std::string& section) override {
    if (section == "tips") f_.tip_of_day_.tips.clear();
    if (section == "genres") f_.display_single1->genres->clear();
    if (section == "languages") {
      f_.display_single1->dubs->clear();
      f_.display_single1->subs->clear();
    }
    if (section == "options" && f_.display_options) f_.display_options->Memo1->clear();
    if (section == "dialogs") {
      open_text_.clear();
      save_text_.clear();
      // The caption is set back first, so a section without a "no" key shows the plain "&No" and
      // not the previous language's word. The box titles have no such reset and stay as they were
      // when their key is absent.
      platform::set_no_caption(QStringLiteral("&No"));
    }
  }

  // The chain below does not return, so a key handled there still goes through the target table
  // afterwards and may set controls too.
  void key(const std::string& section, const std::string& key, const std::string& value) override {
    const QString text = platform::from_cp1252(value);
    if (section == "list") {
      wizard_header* h = f_.display_list1->JvgWizardHeader1;
      if (key == "head1") h->caption_lines = QStringList{text};
      if (key == "head2") h->comment_lines = QStringList{text};
      if (key == "searchBox") f_.display_list1->search->setPlaceholderText(text);
    } else if (section == "layoutSelect") {
      if (key == "folder") f_.layout_select1->JvSelectDirectory1_title = text;
      // These two texts are kept as the file's own bytes, in std::string, while the folder title
      // beside them is stored converted.
      if (key == "copyfailed") f_.layout_select1->copy_failed_text = value;
      if (key == "notwritten") f_.layout_select1->not_written_text = value;
    } else if (section == "lending" && key == "warn") {
      f_.JvDesktopAlert1->set_header(text);
    } else if (section == "addfiles" && key == "checksum") {
      f_.adding_files1->checksum_caption = text;
    } else if (section == "genres" && key == "genre") {
      f_.display_single1->genres->addItem(text);
    } else if (section == "languages" && key == "lang") {
      // One entry feeds both lists, which keeps dubs and subs filled alike and in the same order.
      f_.display_single1->dubs->addItem(text);
      f_.display_single1->subs->addItem(text);
    } else if (section == "tips") {
      tip_texts& t = f_.tip_of_day_;
      if (key == "title") t.title = text;
      if (key == "header") t.header = text;
      if (key == "checkbox") t.checkbox = text;
      if (key == "close") t.close = text;
      if (key == "next") t.next = text;
      // Each message adds a tip, while the other keys of this section replace a single text.
      if (key == "message") t.tips << text;
    } else if (section == "options" && (key == "tab4.note1" || key == "tab4.note2" || key == "tab4.note3")) {
      // The notes stand in the memo in the order the file gives them, whatever their numbers.
      if (f_.display_options) f_.display_options->Memo1->appendPlainText(text);
    } else if (section == "dialogs") {
      if (key == "open") open_text_ = text;
      if (key == "save") save_text_ = text;
      if (key == "dir") f_.folder_dialog_title = text;
      if (key == "image") {
        f_.display_single1->picture_dialog_title = text;
        if (f_.layoutOptionsFrame) f_.layoutOptionsFrame->picture_dialog_title = text;
      }
      if (key == "process") f_.progress_text = text;
      if (key == "confirm") platform::set_box_title(platform::box_kind::question, text);
      if (key == "warning") platform::set_box_title(platform::box_kind::warning, text);
      if (key == "error") platform::set_box_title(platform::box_kind::error, text);
      if (key == "information") platform::set_box_title(platform::box_kind::information, text);
      if (key == "no") platform::set_no_caption(text);
    }
    // The first row that matches both section and key decides, and a second row for the same pair
    // would never be reached. To give one text to several controls, list them in that row; names
    // that lead to no object are skipped.
    for (const language_target& t : language_targets()) {
      if (section != t.section || key != t.key) continue;
      for (const char* control : t.controls)
        if (QObject* o = language_control(scopes_, control)) set_target_text(o, t.kind, text);
      return;
    }
  }

  void section_ended(const std::string& section) override {
    if (section == "options" && f_.display_options) {
      // The note's lines were appended, which leaves it scrolled to its last line: it is
      // read from its first.
      f_.display_options->Memo1->moveCursor(QTextCursor::Start);
    }
    if (section != "dialogs") return;
    // Joined only at the end because "open" and "save" may come in either order. With "Save" as
    // the text, the three save titles become "Save txt", "Save Kelvara" and "Save xml"; the
    // package title takes the open text without a suffix.
    f_.OpenDialog1_title = open_text_ + QStringLiteral(" Kelvara");
    f_.SaveDialog1_title = save_text_ + QStringLiteral(" txt");
    f_.SaveDialog2_title = save_text_ + QStringLiteral(" Kelvara");
    f_.SaveDialog3_title = save_text_ + QStringLiteral(" xml");
    f_.conversion_save_title = save_text_ + QStringLiteral(" Kelvara");
    f_.package_open_title = open_text_;
  }

 private:
  TForm1& f_;
  const std::vector<language_scope> scopes_;
  QString open_text_;
  QString save_text_;
};

void TForm1::load_language(const std::string& file) {
  form_language_sink sink(*this);
  std::string path = settings_.program_folder() + "langs/" + platform::path_from_stored(file);
  std::string error;
  std::error_code ec;
  // a missing file leaves the texts as they are without a word; one that is there but
  // cannot be taken says why
  ui_text_table texts = settings_.texts();
  const bool loaded = load_language_file(path, texts, sink, error);
  // The loader works on a copy of the texts, which is stored back whether or not the load
  // succeeded.
  settings_.set_texts(texts);
  // The error_code overload keeps exists() from throwing; if the check itself fails, the file
  // counts as absent and no message appears.
  if (!loaded && std::filesystem::exists(std::filesystem::path(path), ec))
    platform::show_error(this, "The language file could not be read:\n" + error);
  // The sink assigns the header's lines as plain fields, so the repaint has to be asked for once
  // loading is over.
  display_list1->JvgWizardHeader1->repaint_lines();
  display_list1->search->clear();
  display_list1->headers_changed();
}

// Everything that can refuse the package comes before the first write, and the language is
// registered only once its file is saved. A refusal or a failed save therefore leaves the list of
// languages untouched.
void TForm1::add_new_language(const std::string& path) {
  // Messages belong to the options window while that is open, otherwise to the main form.
  QWidget* owner = display_options && display_options->isVisible() ? static_cast<QWidget*>(display_options) : this;
  std::string bytes, error;
  decoded_language_package package;
  if (!read_whole_file(path, bytes, error, language_package_byte_limit)) {
    platform::show_warning(owner, settings_.texts()[36] + "\n\n" + error);
    return;
  }
  if (!decode_language_package(bytes, package)) {
    platform::show_warning(owner, settings_.texts()[36]);
    return;
  }
  const std::string name = language_package_name(platform::cp1252_name(std::filesystem::path(path).filename()));
  if (name.empty()) {
    platform::show_warning(owner, settings_.texts()[36]);
    return;
  }
  // Installing over a registered language would replace its file under its own entry and
  // list the file twice; the installed language is kept instead.
  const std::string file = name + ".xml";
  for (const language& l : settings_.languages())
    if (l.file == file) {
      platform::show_warning(
          owner, "A language with the file name \"" + file + "\" is already installed.\nNothing was installed.");
      return;
    }
  // The result is not looked at here: if the folder cannot be made, the save below fails and
  // reports it.
  std::error_code ec;
  std::filesystem::create_directories(platform::fs_path(settings_.program_folder() + "langs"), ec);
  safe_save_result saved =
      safe_save(settings_.program_folder() + "langs/" + platform::fs_path(file).string(), package.language_file);
  if (!saved) {
    platform::show_error(owner, "The language could not be installed:\n" + saved.error);
    return;
  }
  std::vector<language> languages = settings_.languages();
  // A package with two titles gives two entries that share one file, so the number of entries is
  // not the number of files.
  for (const std::string& title : package.titles) languages.push_back({title, file, 0});
  settings_.set_languages(std::move(languages));
  // The settings already hold the new entries at this point. If this write fails, the language
  // stays listed for the current run and the error is shown.
  const std::string failed = write_languages_xml(settings_path("languages.xml"));
  if (!failed.empty()) platform::show_error(owner, failed);
}

}  // namespace kelvbook
