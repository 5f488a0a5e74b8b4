// Applying a language file to the main window: captions, hints, tab texts, dialog titles
// and the lists the language file supplies.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/desktop_alert.h"
#include "kelvbook/ui/display_frame.h"
#include "kelvbook/ui/list_display_options.h"
#include "kelvbook/ui/main.h"
#include "kelvbook/ui/settings/language_file.h"
#include "kelvbook/ui/single_display.h"
#include "kelvbook/ui/speed_button.h"

namespace kelvbook {

namespace {

// A caption is set by the control's type in set_caption; the other three need a QWidget, and an
// object that is not one is skipped.
enum class target { caption, hint, tab, window_title };

// One row ties a section and key of the language file to controls found by their Qt object names.
// Renaming an object without changing its row here leaves its text untranslated with no message,
// since key() skips names it cannot find.
struct caption_key {
  const char* section;
  const char* key;
  const char* scope;  // object name of the form or page holding the controls
  target what;
  // An initializer_list does not own its array. The arrays last as long as the table because the
  // rows are brace-initialised directly in it; a list assigned to a row later would dangle.
  std::initializer_list<const char*> names;
};

// The controls a language file names, section by section.
const caption_key caption_keys[] = {
    {"menubar", "file", "Form1", target::caption, {"File1"}},
    {"menubar", "actions", "Form1", target::caption, {"Actions1"}},
    {"menubar", "output", "Form1", target::caption, {"Output1"}},
    {"menubar", "tools", "Form1", target::caption, {"Tools1"}},
    {"menubar", "help", "Form1", target::caption, {"Help1"}},
    {"menubar", "file1", "Form1", target::caption, {"New1"}},
    {"menubar", "file2", "Form1", target::caption, {"Open1"}},
    {"menubar", "file3", "Form1", target::caption, {"Save1"}},
    {"menubar", "file4", "Form1", target::caption, {"Close1"}},
    {"menubar", "file5", "Form1", target::caption, {"Createhtml1"}},
    {"menubar", "file6", "Form1", target::caption, {"Exit1"}},
    {"menubar", "file7", "Form1", target::caption, {"Saveas1"}},
    {"menubar", "file8", "Form1", target::caption, {"Recent1"}},
    {"menubar", "actions1", "Form1", target::caption, {"Addelement1"}},
    {"menubar", "actions2", "Form1", target::caption, {"Editelement1"}},
    {"menubar", "actions3", "Form1", target::caption, {"Deleteelement1"}},
    {"menubar", "output1", "Form1", target::caption, {"HTML1"}},
    {"menubar", "output2", "Form1", target::caption, {"TXT1"}},
    {"menubar", "output3", "Form1", target::caption, {"XML1"}},
    {"menubar", "tools1", "Form1", target::caption, {"Viewsummary1"}},
    {"menubar", "tools2", "Form1", target::caption, {"Conversiontool1"}},
    {"menubar", "tools3", "Form1", target::caption, {"Languages1"}},
    {"menubar", "tools4", "Form1", target::caption, {"Options1"}},
    {"menubar", "help1", "Form1", target::caption, {"Index1"}},
    {"menubar", "help2", "Form1", target::caption, {"About1"}},
    {"speedbar", "new", "Form1", target::hint, {"JvSpeedButton1"}},
    {"speedbar", "open", "Form1", target::hint, {"JvSpeedButton2"}},
    {"speedbar", "save", "Form1", target::hint, {"JvSpeedButton3"}},
    {"speedbar", "add", "Form1", target::hint, {"JvSpeedButton4"}},
    {"speedbar", "edit", "Form1", target::hint, {"JvSpeedButton5"}},
    {"speedbar", "delete", "Form1", target::hint, {"JvSpeedButton6"}},
    {"speedbar", "html", "Form1", target::hint, {"JvSpeedButton7"}},
    {"speedbar", "options", "Form1", target::hint, {"JvSpeedButton8"}},
    {"speedbar", "help", "Form1", target::hint, {"JvSpeedButton9"}},
    {"list", "results", "display_list1", target::caption, {"search_results_label"}},
    {"list", "menuTitle", "display_list1", target::caption, {"JvGradientHeaderPanel1"}},
    {"list", "opt1", "display_list1", target::caption, {"JvLabel1"}},
    {"list", "opt2", "display_list1", target::caption, {"JvLabel2"}},
    {"list", "opt3", "display_list1", target::caption, {"JvLabel3"}},
    {"list", "opt4", "display_list1", target::caption, {"JvLabel4"}},
    {"list", "opt5", "display_list1", target::caption, {"JvLabel10"}},
    {"list", "summaryTitle", "display_list1", target::caption, {"JvGroupBox1"}},
    {"list", "complete", "display_list1", target::caption, {"JvLabel5"}},
    {"list", "episodes", "display_list1", target::caption, {"JvLabel6"}},
    {"list", "listed", "display_list1", target::caption, {"JvLabel7"}},
    {"list", "size", "display_list1", target::caption, {"JvLabel8"}},
    {"options", "title", "display_options", target::window_title, {"display_options"}},
    {"options", "tab1", "display_options", target::tab, {"TabSheet7"}},
    {"options", "tab2", "display_options", target::tab, {"TabSheet8"}},
    {"options", "tab3", "display_options", target::tab, {"TabSheet1"}},
    {"options", "tab4", "display_options", target::tab, {"TabSheet2"}},
    {"options", "tab5", "display_options", target::tab, {"TabSheet3"}},
    {"options", "tab4.tech", "display_options", target::caption, {"techInfo"}},
    {"options", "tab4.crc32", "display_options", target::caption, {"crc32"}},
    {"options", "tab4.sha1", "display_options", target::caption, {"sha1"}},
    {"options", "tab4.md5", "display_options", target::caption, {"md5"}},
    {"options", "tab4.old", "display_options", target::caption, {"oldStyle"}},
    {"options", "tab4.winblue", "display_options", target::caption, {"winBlue"}},
    {"options", "tab4.wingreen", "display_options", target::caption, {"winGreen"}},
    {"options", "tab5.1", "display_options", target::caption, {"minimize"}},
    {"options", "tab5.2", "display_options", target::caption, {"tips"}},
    {"options", "tab5.3", "display_options", target::caption, {"lendingWarn"}},
    {"options", "tab5.4", "display_options", target::caption, {"updateCheck"}},
    {"options", "tab5.5", "display_options", target::caption, {"localCopies"}},
};

// The setter is picked by the object's Qt type, because actions, menus, group boxes, labels and
// buttons share no common one. An object of another type keeps its text.
void set_caption(QObject* o, const QString& text) {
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
}

// A page's direct parent is the stack inside the QTabWidget, not the QTabWidget itself, so the
// search climbs until it meets one.
void set_tab(QWidget* page, const QString& text) {
  for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
      // indexOf gives -1 when the widget lies somewhere inside a tab but is not a page itself;
      // nothing is renamed then, and outer tab widgets are not tried.
      int i = tabs->indexOf(page);
      if (i >= 0) tabs->setTabText(i, text);
      return;
    }
}

}  // namespace

// Applies a language file to the main window while load_language_file reads it. It relies on
// section_started coming before a section's keys and section_ended after them: lists are emptied
// at the start, filled key by key, and the dialog titles are put together at the end.
class form_language_sink : public language_sink {
 public:
  explicit form_language_sink(TForm1& f) : f_(f) {}

  void section_started(const std::string& section) override {
    // Emptying the lists here makes a second language replace the first one's entries instead of
    // adding to them. A file without the section leaves the old entries in place. Only the tip
    // messages are cleared; the window's title and button texts stay until a key replaces them.
    if (section == "tips") f_.tip_of_day.tips.clear();
    if (section == "genres") f_.display_single1->genres->clear();
    if (section == "languages") {
      f_.display_single1->dubs->clear();
      f_.display_single1->subs->clear();
    }
    if (section == "dialogs") {
      // Texts of an earlier dialogs section must not end up in the titles of this one.
      open_text_.clear();
      save_text_.clear();
    }
  }

  void key(const std::string& section, const std::string& key, const std::string& value) override {
    // Converted once here, so each use below works with the same QString.
    QString text = platform::from_cp1252(value);
    if (section == "list") {
      wizard_header* h = f_.display_list1->JvgWizardHeader1;
      // The header only gets its new lines here; load_language calls repaint_lines once, after the
      // whole file.
      if (key == "head1") h->caption_lines = QStringList{text};
      if (key == "head2") h->comment_lines = QStringList{text};
      if (key == "searchBox") f_.display_list1->search->setPlaceholderText(text);
    } else if (section == "lending" && key == "warn") {
      f_.JvDesktopAlert1->set_header(text);
    } else if (section == "genres" && key == "genre") {
      f_.display_single1->genres->addItem(text);
    } else if (section == "languages" && key == "lang") {
      // Both lists get the same entries in the same order, so a row stands for the same language
      // in each.
      f_.display_single1->dubs->addItem(text);
      f_.display_single1->subs->addItem(text);
    } else if (section == "tips") {
      tip_texts& t = f_.tip_of_day;
      if (key == "title") t.title = text;
      if (key == "header") t.header = text;
      if (key == "checkbox") t.checkbox = text;
      if (key == "close") t.close = text;
      if (key == "next") t.next = text;
      // Each message key adds a tip, whereas a repeated title or button key simply replaces the
      // earlier text.
      if (key == "message") t.tips << text;
    } else if (section == "dialogs") {
      if (key == "open") open_text_ = text;
      if (key == "save") save_text_ = text;
      if (key == "process") f_.progress_text = text;
    }
    // The branches above do not return, because one section can hold both kinds of key: in list,
    // head1 is dealt with above and opt1 by a row of the table.
    for (const auto& k : caption_keys) {
      if (section != k.section || key != k.key) continue;
      QObject* scope = scope_of(k.scope);
      // The options dialog may not be attached yet, and a page may not be found; the key is then
      // dropped.
      if (!scope) return;
      for (const char* name : k.names) {
        QString object_name = QString::fromLatin1(name);
        // findChild looks only at descendants, so the scope itself is compared first. The title
        // row of the options section needs this, as display_options is both its scope and its
        // control.
        QObject* o = scope->objectName() == object_name ? scope : scope->findChild<QObject*>(object_name);
        if (!o) continue;
        switch (k.what) {
          case target::caption:
            set_caption(o, text);
            break;
          case target::hint:
            if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(text);
            break;
          case target::tab:
            if (auto* w = qobject_cast<QWidget*>(o)) set_tab(w, text);
            break;
          case target::window_title:
            if (auto* w = qobject_cast<QWidget*>(o)) w->setWindowTitle(text);
            break;
        }
      }
      // The first matching row ends the search, so a second row with the same section and key
      // would never be reached; further controls belong in the row's names.
      return;
    }
  }

  void section_ended(const std::string& section) override {
    // The titles wait for the end of the section because one save text serves three dialogs and
    // the keys may come in any order. A save value of "Save as" gives "Save as txt", "Save as
    // Kelvara" and "Save as xml".
    if (section != "dialogs") return;
    f_.OpenDialog1_title = open_text_ + QStringLiteral(" Kelvara");
    f_.SaveDialog1_title = save_text_ + QStringLiteral(" txt");
    f_.SaveDialog2_title = save_text_ + QStringLiteral(" Kelvara");
    f_.SaveDialog3_title = save_text_ + QStringLiteral(" xml");
  }

 private:
  QObject* scope_of(const char* name) const {
    QString n = QString::fromLatin1(name);
    if (n == QStringLiteral("Form1")) return &f_;
    // The options dialog is created without a parent, so a search below the main window would not
    // find it.
    if (n == QStringLiteral("display_options")) return f_.display_options;
    return f_.findChild<QObject*>(n);
  }

  TForm1& f_;
  QString open_text_;
  QString save_text_;
};

void TForm1::load_language(const std::string& file) {
  form_language_sink sink(*this);
  // The stored name is taken relative to the langs folder under program_folder.
  std::string path = program_folder + "langs/" + platform::path_from_stored(file);
  load_language_file(path, ui_texts, sink);
  // These three calls follow the load, so the header lines and column heads are refreshed with the
  // new texts. Emptying the search field also lets its new placeholder show, as a QLineEdit
  // displays one only while it has no text.
  display_list1->JvgWizardHeader1->repaint_lines();
  display_list1->search->clear();
  display_list1->headers_changed();
}

}  // namespace kelvbook
