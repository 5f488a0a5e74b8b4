#pragma once
// The main form's controls, its dialogs' captions and the separate forms it shows. The main
// form holds them as its private base (the way a designer form holds its generated controls);
// the other windows are given their own controls, and only tests and benchmarks see the whole
// struct (kelvbook/tests/ui_main_form/form_access.h).
#include <QString>
#include <array>

class QAction;
class QLabel;
class QMenu;
class QProgressDialog;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QWidget;

namespace kelvbook {

class TJvSpeedButton;
class Tadding_files;
class Tdisplay_list;
class Tdisplay_options;
class Tdisplay_single;
class Tfolder_select;
class Tframe_conversion;
class Tinit_screen;
class Tlayout_select;
class TlayoutOptionsFrame;
class Tlending;
class Tlistmaker_convert;
class Tabout;
class desktop_alert;

// The numbered controls: Exit1 is File > Exit, Exit2 the tray menu's Exit; recent_entries are
// N11 to N51, the five entries of File > Recent. JvSpeedBar1 is the speed bar, its
// speed_buttons JvSpeedButton1 to 9 in order New, Open, Save, Add, Edit and Delete series, HTML,
// Options and Help. JvStatusBar1 is the status bar, which opens the maker's web page when
// clicked (status_panels: 0 that page's address, 1 the size of the list, 2 the last message).
// JvTimer1 puts the idle text back into panel 2 fifteen seconds after a message; JvTimer2
// starts the version check a second after the first show; JvTimer3 times the version server's
// connection (the worker closes it; the tick only stops the timer). JvProgressDialog1 shows the
// progress of reading a large list, JvDesktopAlert1 the desktop note of overdue lendings;
// JvPopupMenu1 is the tray icon's menu (Restore1, Showoptions1, Exit2). OpenDialog1 opens a
// list, SaveDialog1 saves the text export, SaveDialog2 a list, SaveDialog3 the XML export.
struct main_form_controls {
  QMenu* File1 = nullptr;
  QMenu* Actions1 = nullptr;
  QMenu* Output1 = nullptr;
  QMenu* Tools1 = nullptr;
  QMenu* Help1 = nullptr;
  QMenu* Recent1 = nullptr;
  QAction *New1 = nullptr, *Open1 = nullptr, *Save1 = nullptr, *Saveas1 = nullptr, *Close1 = nullptr,
          *Createhtml1 = nullptr, *Exit1 = nullptr;
  std::array<QAction*, 5> recent_entries{};
  QAction *Addelement1 = nullptr, *Editelement1 = nullptr, *Deleteelement1 = nullptr;
  QAction *HTML1 = nullptr, *TXT1 = nullptr, *XML1 = nullptr;
  QAction *Viewsummary1 = nullptr, *Conversiontool1 = nullptr, *ListMakerimport1 = nullptr, *Lendingutility1 = nullptr,
          *Languages1 = nullptr, *Options1 = nullptr;
  QAction *Index1 = nullptr, *About1 = nullptr;
  QToolBar* JvSpeedBar1 = nullptr;
  std::array<TJvSpeedButton*, 9> speed_buttons{};
  QStatusBar* JvStatusBar1 = nullptr;
  std::array<QLabel*, 3> status_panels{};
  QTimer* JvTimer1 = nullptr;
  QTimer* JvTimer2 = nullptr;
  QTimer* JvTimer3 = nullptr;
  QProgressDialog* JvProgressDialog1 = nullptr;
  QString progress_text;  // the progress dialog's caption
  desktop_alert* JvDesktopAlert1 = nullptr;
  QMenu* JvPopupMenu1 = nullptr;
  QAction *Restore1 = nullptr, *Showoptions1 = nullptr, *Exit2 = nullptr;
  QSystemTrayIcon* tray_icon = nullptr;

  QString OpenDialog1_title = QStringLiteral("Open Kelvara");
  QString SaveDialog1_title = QStringLiteral("Save txt file");
  QString SaveDialog2_title = QStringLiteral("Save Kelvara");
  QString SaveDialog3_title = QStringLiteral("Save as XML");
  QString conversion_save_title = QStringLiteral("Save Kelvara");  // both conversion frames
  QString package_open_title = QStringLiteral("Open");             // language and layout packages
  QString folder_dialog_title = QStringLiteral("Choose a folder");

  // the pages, one shown at a time over page_area
  QWidget* page_area = nullptr;
  Tinit_screen* init_screen1 = nullptr;
  Tdisplay_list* display_list1 = nullptr;
  Tdisplay_single* display_single1 = nullptr;
  Tadding_files* adding_files1 = nullptr;
  Tfolder_select* folder_select1 = nullptr;
  Tlending* lending1 = nullptr;
  Tlayout_select* layout_select1 = nullptr;
  Tframe_conversion* frame_conversion1 = nullptr;
  Tlistmaker_convert* listmaker_convert1 = nullptr;

  // the separate forms, attached after the main form
  Tdisplay_options* display_options = nullptr;
  TlayoutOptionsFrame* layoutOptionsFrame = nullptr;
  Tabout* about = nullptr;
};

}  // namespace kelvbook
