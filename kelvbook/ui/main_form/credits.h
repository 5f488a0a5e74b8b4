#pragma once
// The about box: a small tool window, not modal; the main form is disabled while it shows.
#include <QWidget>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kelvbook {

class Tabout : public QWidget {
  Q_OBJECT
 public:
  Tabout();

  // "Support the program and donate": opens the donation page with the desktop.
  void JvXPButton1Click();

  std::string donation_web_page = "http://kelvara.example/donate";

  // The numbered controls, top to bottom: Label1 is the program's name and version (bold),
  // Label2 who wrote it, Memo1 the thanks (read-only text), JvXPButton1 the donation button and
  // JvLabel1 the small closing line at the right.
  QLabel* Label1;
  QLabel* Label2;
  QPlainTextEdit* Memo1;
  QPushButton* JvXPButton1;
  QLabel* JvLabel1;

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* e) override;
};

}  // namespace kelvbook
