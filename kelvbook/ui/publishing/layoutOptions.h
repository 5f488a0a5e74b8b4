#pragma once
// The layout options window: the colours of the chosen layout's colour options and its
// banner, and the pool of banner pictures shared by all layouts. A separate top-level
// window; while it is open the main window is disabled.
#include <QColor>
#include <QListWidget>
#include <functional>
#include <QString>
#include <QWidget>

#include "kelvbook/settings/settings_records.h"

class QColorDialog;
class QFrame;
class QLabel;
class QPushButton;

namespace kelvbook {

class settings_owner;

// A list box that tells the user's clicks apart from the program's changes: `clicked` runs
// for a mouse click on an item and for a change of the current item by the keyboard. Like
// the list boxes of the desktop, it keeps "no current item" when it gets the focus.
class click_list : public QListWidget {
 public:
  explicit click_list(const char* name, QWidget* parent);
  std::function<void()> clicked;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  bool after_double_ = false;  // the release that ends a double click is no new click
};

// Between a colour and its six upper-case hexadecimal digits (red, green, blue). A text
// that is not six hexadecimal digits leaves the colour as it was.
class colour_transform {
 public:
  void set_hex(const QString& digits);
  QString hex() const;
  QColor colour;
};

class TlayoutOptionsFrame : public QWidget {
  Q_OBJECT
 public:
  TlayoutOptionsFrame();

  // Shows the window for the layout at `index` of installed_layouts.
  void show_for(int index);

  void FormShow();
  void ListBox1Click();
  void ListBox2Click();
  void ListBox2DblClick();
  void Panel1DblClick();
  void JvXPButton3Click();
  void JvXPButton5Click();
  void JvXPButton6Click();
  void JvXPButton2Click();
  void JvXPButton1Click();

  // The settings whose layouts and banners the window changes; set when the forms are attached.
  settings_owner* settings = nullptr;
  int chosen = -1;             // the layout's place in the settings' layouts
  ::kelvbook::layout working;  // the working copy
  QString picture_dialog_title = QStringLiteral("Open");

  // The numbered controls. The colours: Label1 is the caption over ListBox2, the layout's colour
  // options; Panel1 is the swatch of the chosen one (a double click opens JvFullColorDialog1,
  // the colour chooser) and JvXPButton3 "Assign color" gives it the swatch's colour. The banner:
  // Label2 is the caption over ListBox1, the banners of the layout's folder; JvImage1 previews
  // the chosen one; JvXPButton5 adds a banner file, JvXPButton6 deletes the chosen one.
  // JvXPButton2 applies the changes and closes, JvXPButton1 cancels.
  QLabel* Label1;
  click_list* ListBox2;
  QFrame* Panel1;
  QPushButton* JvXPButton3;
  QLabel* Label2;
  click_list* ListBox1;
  QLabel* JvImage1;
  QPushButton* JvXPButton5;
  QPushButton* JvXPButton6;
  QPushButton* JvXPButton1;
  QPushButton* JvXPButton2;
  QColorDialog* JvFullColorDialog1;
  colour_transform colorTransform;

  QColor swatch() const;

 signals:
  void closed();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paint_swatch(const QColor& c);
  // Loads a banner file into JvImage1; false (picture left as it was) when it is no picture.
  bool show_banner_file(const std::string& path);
  void pick_colour();
  std::string folder() const;
};

}  // namespace kelvbook
