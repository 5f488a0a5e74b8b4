#pragma once
// The layout choice page: the installed layouts, the chosen one's details, and the buttons
// that preview it, open its options, publish the list with it and install new layouts.
#include <QString>

#include "kelvbook/ui/widgets/pages.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kelvbook {

class Tlayout_select : public page_frame {
  Q_OBJECT
 public:
  explicit Tlayout_select(QWidget* parent);

  // The numbered controls: ListBox1 lists the installed layouts, Memo1 shows the chosen one's
  // characteristics, JvXPButton1 opens its layout options, JvXPToolButton1 closes the frame.
  QLabel* select;
  QListWidget* ListBox1;
  QLabel* name;
  QLabel* charac;
  QPlainTextEdit* Memo1;
  QLabel* design;
  QLabel* author;
  QPushButton* preview;
  QPushButton* JvXPButton1;
  QPushButton* create;
  QPushButton* add;
  QToolButton* JvXPToolButton1;
  QString JvSelectDirectory1_title = QStringLiteral("Select directory");
  // Messages of publishing that the translated texts have no slot for (Windows-1252).
  std::string copy_failed_text = "The web page was created, but these files are not in place:";
  std::string not_written_text = "The web page could not be created:";
};

}  // namespace kelvbook
