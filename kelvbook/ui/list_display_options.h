#pragma once
// The options dialog: a separate window, not modal; the main form is disabled while it is
// open and enabled again when it closes. Its check boxes and colour choosers are settings
// themselves: the settings reader sets them, the settings writer reads them.
#include <QWidget>
#include <array>

class QCheckBox;
class QTabWidget;
class QTableWidget;

namespace kelvbook {

class TForm1;
class colour_choice;
class gradient_bar;

class Tdisplay_options : public QWidget {
  Q_OBJECT
 public:
  Tdisplay_options();

  // Makes the page with this object name the active tab.
  void show_tab(const QString& page_name);

  // The main form whose state the dialog shows and changes; set when the forms are attached.
  TForm1* main_form = nullptr;

  QTabWidget* PageControl1;
  QWidget* TabSheet7;  // users
  QWidget* TabSheet8;  // language
  QWidget* TabSheet1;  // list display
  QWidget* TabSheet2;  // files and checksums
  QWidget* TabSheet3;  // program options
  QTableWidget* user_list;
  QTableWidget* language_list;
  std::array<QCheckBox*, 15> column_boxes;  // JvXPCheckbox1 to JvXPCheckbox15
  QCheckBox* techInfo;
  QCheckBox* crc32;
  QCheckBox* sha1;
  QCheckBox* md5;
  QCheckBox* oldStyle;
  QCheckBox* winBlue;
  QCheckBox* winGreen;
  colour_choice* oldStyleColor;
  gradient_bar* bluebar;
  gradient_bar* greenbar;
  QCheckBox* minimize;
  QCheckBox* tips;
  QCheckBox* lendingWarn;
  QCheckBox* updateCheck;
  QCheckBox* localCopies;

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* e) override;
};

}  // namespace kelvbook
