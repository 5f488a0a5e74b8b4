#pragma once
// The options dialog: a separate window, not modal; the main form is disabled while it is
// open and enabled again when it closes. It shows the settings of its settings owner and
// changes them there; the main form follows its Ok and its language commands.
//
// Users, languages, the task boxes and the program options apply at once; the column choice,
// the series colours, the checksum boxes of the adding frame, the progress style and the tips
// option apply only on Ok.
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace kelvbook {

class TCGauge;
class settings_owner;
class colour_choice;
class gradient_bar;
class link_label;

class Tdisplay_options : public QWidget {
  Q_OBJECT
 public:
  Tdisplay_options();

  // Makes the page with this object name the active tab.
  void show_tab(const QString& page_name);

  // The settings the dialog shows and changes; set when the forms are attached.
  void set_settings(settings_owner* settings);

  // ---- handlers ----
  void FormShow();
  void JvXPButton1Click();
  void JvXPButton3Click();
  void oldStyleClick();
  void winBlueClick();
  void winGreenClick();
  void oldStyleColorChange();
  void select_userClick();
  void delete_userClick();
  void add_new_userClick();
  void JvXPButton9Click();
  void add_languageClick();
  // Redraws the three grids from the state they show.
  void repaint_grids();

  // The numbered controls. PageControl1 (object name JvgPageControl3) holds the five pages:
  // TabSheet7 users, TabSheet8 language, TabSheet1 list display, TabSheet2 adding files,
  // TabSheet3 program options. Each page has its Ok and Cancel: ok_buttons are JvXPButton7, 5, 1,
  // 2 and 10, cancel_buttons JvXPButton8, 6, 3, 4 and 11, page by page in that order; every Ok
  // runs JvXPButton1Click, every Cancel JvXPButton3Click. On the language page JvXPButton9
  // ("Select") takes the chosen language, JvLabel11 is the line over JvLabel12, the link to the
  // maker's page of languages. On the list display page JvDrawGrid1 lists the columns of the
  // list, with the boxes JvXPCheckbox1 to 15 (column_boxes) laid over its rows. Memo1 is the note
  // beside the tasks of adding files.
  QTabWidget* PageControl1;
  QWidget* TabSheet7;
  QWidget* TabSheet8;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* TabSheet3;
  std::array<QPushButton*, 5> ok_buttons{};
  std::array<QPushButton*, 5> cancel_buttons{};

  QTableWidget* user_list;
  QPushButton *select_user, *delete_user, *add_new_user;

  QTableWidget* language_list;
  QPushButton* JvXPButton9;
  QPushButton* add_language;
  QLabel* JvLabel11;
  link_label* JvLabel12;

  QTableWidget* JvDrawGrid1;
  std::array<QCheckBox*, 15> column_boxes;
  colour_choice *complete_color, *incomplete_color, *ongoing_color;

  QCheckBox* techInfo;
  QCheckBox* crc32;
  QCheckBox* sha1;
  QCheckBox* md5;
  QPlainTextEdit* Memo1;
  QCheckBox* oldStyle;
  QCheckBox* winBlue;
  QCheckBox* winGreen;
  TCGauge* oldbar;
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
  // Ok: the settings hold the dialog's values; the column choice is in column_boxes.
  void applied();
  // Select on the language page, with the chosen row of the language grid.
  void language_chosen(int row);
  // Add language: a language package is to be chosen and installed.
  void language_add_requested();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void fill_user_list();
  void fill_language_list();
  void fill_column_grid();
  void user_edited(int row, int column);
  void choose_style(QCheckBox* chosen);
  // The boxes that apply at once, shown from the settings and stored into them.
  void show_options();
  void store_options();
  settings_owner* settings_ = nullptr;
  bool filling_ = false;
  bool showing_options_ = false;
  bool placed_ = false;
};

}  // namespace kelvbook
