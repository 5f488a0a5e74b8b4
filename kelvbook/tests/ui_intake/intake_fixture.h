#pragma once
// The editor open on one series, with drops sent to the main window as Qt drop events and
// the beeps counted.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "kelvbook/platform/message_beep.h"
#include "kelvbook/tests/ui_editor/editor_fixture.h"
#include "kelvbook/ui/intake/add_files.h"
#include "kelvbook/ui/intake/folder_select_frame.h"

namespace kelvbook::testing {

class intake_test : public editor_test {
 protected:
  void SetUp() override {
    editor_test::SetUp();
    platform::message_beep_hook() = [this] { ++beeps; };
  }
  void TearDown() override {
    editor_test::TearDown();
    platform::message_beep_hook() = [] {};
  }

  // Starts with the editor open on a series with the given folders of extras.
  TForm1& open_editor(std::vector<kelvbook::folder> folders = {}) {
    if (!std::filesystem::exists(root + "langs/english.xml")) install_english();
    object o = series("Show");
    o.set_folders(std::move(folders));
    TForm1& f = open({o});
    f.display_list1JvLabel2Click();
    EXPECT_TRUE(shown("display_single1"));
    return f;
  }
  Tadding_files& adding() { return *controls_of(form()).adding_files1; }
  Tfolder_select& choice() { return *controls_of(form()).folder_select1; }

  static QMimeData* mime_for(const std::vector<std::string>& paths) {
    auto* m = new QMimeData;
    QList<QUrl> urls;
    for (const auto& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    m->setUrls(urls);
    return m;
  }
  // Drags the files over the main window; true when the window takes them.
  bool drag_over(const std::vector<std::string>& paths) {
    std::unique_ptr<QMimeData> m(mime_for(paths));
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, m.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form(), &enter);
    return enter.isAccepted();
  }
  // Drags and drops the files as the desktop does and waits until the drop is taken in.
  bool drop(const std::vector<std::string>& paths) {
    if (!drag_over(paths)) return false;
    std::unique_ptr<QMimeData> m(mime_for(paths));
    QDropEvent e(QPointF(200, 200), Qt::CopyAction, m.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form(), &e);
    if (!e.isAccepted()) return false;
    QCoreApplication::processEvents();
    return QTest::qWaitFor([this] { return !form().intake_busy(); }, 12000);
  }

  // The rows of the drop grid below the header, as "name|size|crc|md5|sha1;".
  std::string grid_rows() {
    std::string out;
    for (int r = 1; r < adding().grid_row_count(); ++r) {
      for (int c = 0; c < 5; ++c) out += (c ? "|" : "") + adding().cell(r, c).toStdString();
      out += ";";
    }
    return out;
  }
  // The titles of the waiting tree's children, or the single root's text.
  std::string waiting_tree() {
    QTreeWidget* t = adding().files_to_add_tree;
    if (t->topLevelItemCount() != 1) return "?";
    QTreeWidgetItem* top = t->topLevelItem(0);
    std::string out = top->text(0).toStdString() + ":";
    for (int k = 0; k < top->childCount(); ++k) out += top->child(k)->text(0).toStdString() + ";";
    return out;
  }

  int beeps = 0;
};

}  // namespace kelvbook::testing
