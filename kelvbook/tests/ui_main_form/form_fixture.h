#pragma once
// A program folder of its own and the program's forms for each test, with message boxes
// and file dialogs answered from queues.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "kelvbook/document/list_file.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/tests/test_support.h"
#include "kelvbook/tests/ui_main_form/form_access.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/program_forms.h"
#include "kelvbook/ui/main_form/speed_button.h"
#include "kelvbook/ui/main_form/tip_window.h"
#include "kelvbook/ui/options/list_display_options.h"

namespace kelvbook::testing {

// Lets a window finish what is pending before it is looked at: shown on the screen, and its
// posted layout and paint events delivered.
inline void settle(QWidget* w) {
  QWidget* window = w->window();
  if (window->isVisible()) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window)) << window->objectName().toStdString();
  }
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Saves a picture of the widget as a PNG file in the test's build folder, for a look by eye.
inline void save_screenshot(QWidget* w, const std::string& name) {
  settle(w);
  const char* dir = std::getenv("TEST_BINARY_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/" + name;
  const QImage img = w->grab().toImage();
  ASSERT_FALSE(img.isNull());
  ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG")) << path;
  EXPECT_GT(std::filesystem::file_size(path), 1000u) << name;
}

// A user's click on the text of a list entry, and on a tab.
inline void click_row(QListWidget* list, int row) {
  settle(list);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}
inline void click_tab(QTabWidget* pages, int tab) {
  settle(pages);
  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(tab).center());
}

inline QApplication& test_app() {
  static int argc = 1;
  static char arg0[] = "kelvbook_ui_tests";
  static char* argv[] = {arg0, nullptr};
  // never destroyed: widgets of the last test may still be queued for deletion at exit
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

inline object series(const std::string& title, int listed = 0, int total = 0) {
  object o;
  o.set_title(title);
  o.set_listed(listed);
  o.set_total(total);
  return o;
}

class form_test : public ::testing::Test {
 protected:
  void SetUp() override {
    test_app();
    platform::box_queue::enable(true);
    platform::file_dialog_queue::enable(true);
    TForm1::set_tray_check([this] { return tray; });
    folder = std::make_unique<temp_folder>();
    root = folder->path().string() + "/";
    std::filesystem::create_directories(root + "src");
    std::filesystem::create_directories(root + "langs");
  }

  void TearDown() override {
    forms.reset();
    platform::box_queue::enable(false);
    platform::file_dialog_queue::enable(false);
    folder.reset();
  }

  // Puts the shipped language files and the shipped languages.xml in place: English
  // selected, German listed beside it.
  void install_english() {
    const char* src = std::getenv("TEST_SOURCE_DIR");
    for (const char* name : {"english.xml", "german.xml"})
      std::filesystem::copy_file(std::string(src) + "/../../data/langs/" + name, root + "langs/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(std::string(src) + "/../../data/src/languages.xml", root + "src/languages.xml",
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Writes a list file and returns its path.
  std::string make_list(const std::string& name, const series_list& list) {
    std::string path = root + name;
    write_bytes(path, list_file_text(list));
    return path;
  }

  // Creates the forms and shows the main form (which runs the first show).
  TForm1& start(QStringList arguments = {}) {
    answer_tip_windows();
    forms = std::make_unique<program_forms>(startup_setup{root, std::move(arguments)});
    forms->Form1->show();
    finish_first_show();
    return *forms->Form1;
  }

  // The first show ends once the window has been drawn.
  void finish_first_show() {
    QElapsedTimer t;
    t.start();
    while (forms->Form1->start_list_pending() && t.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  // The tip of the day opens modally at the first activation, which may come while the first
  // show is still being finished: tests answer it as a user would, counting the windows.
  void answer_tip_windows() {
    if (tip_closer) return;
    tip_closer = std::make_unique<QTimer>();
    QObject::connect(tip_closer.get(), &QTimer::timeout, [this] {
      if (auto* w = qobject_cast<tip_window*>(QApplication::activeModalWidget())) {
        ++tip_windows;
        w->startup_box->setChecked(keep_tips_on);
        w->close_button->click();
      }
    });
    tip_closer->start(10);
  }

  TForm1& form() { return *forms->Form1; }
  QAction* action(const char* name) { return form().findChild<QAction*>(QString::fromLatin1(name)); }
  TJvSpeedButton* button(int n) { return form().findChild<TJvSpeedButton*>(QStringLiteral("JvSpeedButton%1").arg(n)); }
  QWidget* page(const char* name) { return form().findChild<QWidget*>(QString::fromLatin1(name)); }
  bool shown(const char* page_name) { return !page(page_name)->isHidden(); }

  std::vector<platform::shown_box> boxes() { return platform::box_queue::take_shown(); }

  std::unique_ptr<QTimer> tip_closer;
  int tip_windows = 0;
  bool keep_tips_on = true;
  bool tray = false;
  std::unique_ptr<temp_folder> folder;
  std::string root;
  std::unique_ptr<program_forms> forms;
};

// Enabled state of the named menu entries, as "Name=1 Name=0 ...".
inline std::string enabled_states(TForm1& f, std::initializer_list<const char*> names) {
  std::string out;
  for (const char* n : names) {
    auto* a = f.findChild<QAction*>(QString::fromLatin1(n));
    out += std::string(n) + "=" + (a && a->isEnabled() ? "1" : "0") + " ";
  }
  return out;
}

// Look of speed buttons 1 to 9: "a" available, "g" greyed.
inline std::string looks(TForm1& f) {
  std::string out;
  for (int i = 1; i <= 9; ++i) {
    auto* b = f.findChild<TJvSpeedButton*>(QStringLiteral("JvSpeedButton%1").arg(i));
    out += b && b->greyed() ? 'g' : 'a';
  }
  return out;
}

}  // namespace kelvbook::testing
