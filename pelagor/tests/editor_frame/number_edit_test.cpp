/*
 * Exercises the helpers that read and write numbers in line edits, and the folder browser, on real
 * Qt widgets. The number cases put text in an edit, call a helper and check the returned value or
 * the text left behind, because a read can itself rewrite the edit. Spin steps start from that
 * same read, so odd text gives a defined result there too.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <cmath>

#include "editor/number_edit.h"
#include "tests/support/qt_test_application.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

TEST(NumberEdit, ReadsTheWholeTextAsCReadsANumber) {
  struct Case {
    const char* text;
    double value;
    const char* after;  // the edit's text after the read
  };
  const Case cases[] = {
      {"2", 2.0, "2"},
      {"1234567890", 1234567890.0, "1234567890"},  // no longer cut at 9 characters
      {"-0.1234567891", -0.1234567891, "-0.1234567891"},
      {"  +3.5e2xyz", 350.0, "  +3.5e2xyz"},
      {"0x10", 16.0, "0x10"},
      {"abc", 0.0, "abc"},
      {"", 0.0, ""},
      {"--1", 0.0, "--1"},
      {"1e999", HUGE_VAL, "1e999"},
      {"1e-999", 0.0, "1e-999"},
      {"12*", 0.0, "0.0000"},
      {"*", 0.0, "0.0000"},
      {"1234567890*", 0.0, "0.0000"},  // an asterisk past the ninth character counts too
  };
  QLineEdit edit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    edit.setText(c.text);
    // Compared exactly, without a tolerance: 1e999 has to come back as HUGE_VAL and 1e-999 as
    // plain zero.
    EXPECT_EQ(GetEditNumber(&edit), c.value);
    EXPECT_EQ(edit.text().toStdString(), c.after);
  }
}

TEST(NumberEdit, WritesFourDecimalsWithADotInAnyLocale) {
  // The default locale belongs to the whole process. German would write 1,5000, so a helper that
  // followed it would fail here.
  QLocale::setDefault(QLocale(QLocale::German));
  QLineEdit edit;
  SetEditNumber(nullptr, &edit, 1.5);
  EXPECT_EQ(edit.text(), "1.5000");
  SetEditNumber(nullptr, &edit, -1234.56789);
  EXPECT_EQ(edit.text(), "-1234.5679");
  edit.setText("2,5");  // a comma ends the number, as in C
  EXPECT_EQ(GetEditNumber(&edit), 2.0);
  // Later tests in this process would otherwise inherit the German default.
  QLocale::setDefault(QLocale::c());
}

TEST(NumberEdit, TheFocusedEditIsNeverOverwritten) {
  QWidget page;
  auto* typing = new QLineEdit(&page);
  auto* other = new QLineEdit(&page);
  typing->setText("12.");
  // The first argument is the edit that has the focus: a write to that edit is skipped, a write to
  // another one goes through.
  SetEditNumber(typing, typing, 99.0);
  SetEditNumber(typing, other, 99.0);
  EXPECT_EQ(typing->text(), "12.");
  EXPECT_EQ(other->text(), "99.0000");
  StepFocusedEdit(typing, other, 1.0);
  EXPECT_EQ(other->text(), "99.0000");
  // Stepping does write to the focused edit. A delta of 1 subtracts, so "12." reads as 12 and
  // becomes 11.0000.
  StepFocusedEdit(typing, typing, 1.0);
  EXPECT_EQ(typing->text(), "11.0000");
}

TEST(NumberEdit, SpinClicksStepTheEditByTheStepSize) {
  QWidget page;
  auto* edit = new QLineEdit(&page);
  auto* spin = new CSpinButton(&page);
  BindSpinToEdit(spin, edit, 0.5);
  edit->setText("2");
  spin->stepUp();  // the up arrow: delta -1
  EXPECT_EQ(edit->text(), "2.5000");
  spin->stepDown();
  spin->stepDown();
  EXPECT_EQ(edit->text(), "1.5000");
  edit->setText("4*");
  // "4*" reads as 0, so one step up gives 0 + 0.5, not 4.5.
  spin->stepUp();
  EXPECT_EQ(edit->text(), "0.5000");
}

TEST(NumberEdit, EnablesADialogControlById) {
  QWidget dialog;
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName("1042");
  EnableDlgItem(&dialog, 1042, false);
  EXPECT_FALSE(edit->isEnabled());
  EnableDlgItem(&dialog, 1042, true);
  EXPECT_TRUE(edit->isEnabled());
  EnableDlgItem(&dialog, 7, false);  // no such control: nothing happens
}

}  // namespace

namespace {

// Answers the next modal folder browser: chooses the folder, or cancels for an empty one.
void AnswerFolderBrowser(const QString& folder) {
  // BrowseForFolder blocks until its dialog closes, so the answer is queued first and runs inside
  // the dialog's own event loop.
  QTimer::singleShot(0, [folder] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    if (folder.isEmpty()) {
      dialog->reject();
    } else {
      dialog->setDirectory(folder);
      dialog->selectFile(folder);
      // QFileDialog's accept() is protected; through the QDialog base the same virtual call is
      // public.
      static_cast<QDialog*>(dialog)->accept();
    }
  });
}

TEST(FolderBrowser, ReturnsTheChosenFolderWholeOrNothingOnCancel) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // Longer than the 254 characters a fixed buffer would hold.
  QString deep = root.path();
  while (deep.size() < 300) deep += "/folder-with-a-long-name";
  ASSERT_TRUE(QDir().mkpath(deep));
  // With a native dialog there would be no QFileDialog widget for the queued answer to find and
  // drive.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  AnswerFolderBrowser(deep);
  EXPECT_EQ(BrowseForFolder(nullptr), deep.toStdString());
  AnswerFolderBrowser(QString());
  EXPECT_EQ(BrowseForFolder(nullptr), "");
}

}  // namespace
