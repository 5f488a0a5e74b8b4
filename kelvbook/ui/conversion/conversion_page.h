#pragma once
// What the conversion tool and the List Maker import share: a page that reads one file and
// writes a new list file. Its title band, the box of the file to read and the box of the list
// to write (each a path field and its "Browse ..." button), "Convert" (enabled once both
// paths are chosen and differ), " Close" and the status line.
#include <functional>

#include "kelvbook/document/series_record.h"
#include "kelvbook/settings/ui_texts.h"
#include "kelvbook/ui/widgets/pages.h"

class QBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvbook {

class conversion_page : public page_frame {
  Q_OBJECT
 public:
  virtual void JvXPButton1Click() = 0;  // input "Browse ..."
  virtual void JvXPButton2Click() = 0;  // output "Browse ..."
  virtual void JvXPButton4Click() = 0;  // "Convert"
  void JvXPButton3Click();              // " Close": empties the paths and the status line

  // The translated texts the status line shows (owned by the main window).
  const ui_text_table* texts = nullptr;
  // The date added and modified of the series written.
  std::function<list_date()> today = system_today;

  // The numbered controls: JvNavPanelHeader1 is the title band; GroupBox1 holds the file to
  // read (Edit1, its path; JvXPButton1, its "Browse ..."), GroupBox2 the list file to write
  // (Edit2; JvXPButton2); JvXPButton4 converts, JvXPButton3 closes; Label2 is the status line
  // under the boxes (what was written, or why not).
  QLabel* JvNavPanelHeader1;
  QGroupBox* GroupBox1;
  QLineEdit* Edit1;
  QPushButton* JvXPButton1;
  QGroupBox* GroupBox2;
  QLineEdit* Edit2;
  QPushButton* JvXPButton2;
  QPushButton* JvXPButton4;
  QPushButton* JvXPButton3;
  QLabel* Label2;

 protected:
  conversion_page(const QString& name, const QString& title, const QString& input_caption,
                  const QString& output_caption, QWidget* parent);

  QString slot_text(int slot) const;
  void show_status(const QString& text, bool refusal);
  // After either path was chosen: which of the two is still missing, or whether they name the
  // same file (then the one just chosen is emptied again); "Convert" is enabled only when
  // both are there and differ.
  void paths_changed(QLineEdit* changed);
  // Adds a layout between the status line and the buttons.
  void add_above_buttons(QLayout* layout);

 private:
  QBoxLayout* layout_ = nullptr;
};

}  // namespace kelvbook
