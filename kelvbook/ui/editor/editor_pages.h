#pragma once
// The four pages of the series editor, built as widgets of their own. The editor frame
// puts them into its page control and names their controls as the program does.
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;

namespace kelvbook {

class link_label;
class technical_grid_model;

// "Main information": the series' own fields.
class editor_main_page : public QWidget {
  Q_OBJECT
 public:
  explicit editor_main_page(QWidget* parent);
  QLineEdit *title, *original, *group, *type, *quality, *location, *link;
  QSpinBox *episodes, *total, *year;
  QComboBox* rating;
  QCheckBox *viewed, *ongoing;
  QListWidget *dubs, *subs, *genres;
  // The numbered controls: JvgPageControl2 holds the two text pages under the fields,
  // TabSheet9 (synopsis) and TabSheet10 (comments).
  QTabWidget* JvgPageControl2;
  QWidget *TabSheet9, *TabSheet10;
  QPlainTextEdit *synopsis, *comments;
};

// "File information" or "Extras information": the tree, the nine item fields, the
// buttons and the technical grid.
class editor_item_page : public QWidget {
  Q_OBJECT
 public:
  enum class kind { files, extras };
  editor_item_page(kind k, technical_grid_model* grid_model, QWidget* parent);

  // The numbered object names: the files page is TabSheet2, its inner_pages JvgPageControl3
  // (TabSheet5 the item fields, TabSheet6 the technical grid), its group_box GroupBox1; the
  // extras page is TabSheet3 with JvgPageControl4 (TabSheet7, TabSheet8) and GroupBox2.

  kind page_kind;
  QTreeWidget* tree;
  // in the order title, filename, path, comment, extension, crc32, size, sha1, md5
  std::array<QLineEdit*, 9> fields{};
  QLineEdit *f_title, *f_filename, *f_path, *f_comment, *f_extension, *f_crc32, *f_size, *f_sha1, *f_md5;
  QGroupBox* group_box;  // the five technical fields
  QPushButton* edit_button;
  QPushButton *delete1, *delete2, *apply1, *apply2;
  QPushButton* open_button;
  QPushButton* add_button;
  QTabWidget* inner_pages;
  QTableView* grid;

  // The five fields of the group box enabled or disabled.
  void set_group_fields_enabled(bool on);
  void set_apply_enabled(bool on);
  void set_delete_enabled(bool on);
  void clear_fields();

 signals:
  // The focus left the group box.
  void group_box_left();

 private:
  void focus_changed(QWidget* old, QWidget* now);
};

// "ScreenShots": the screenshot and the display image with their previews and menus.
class editor_pictures_page : public QWidget {
  Q_OBJECT
 public:
  explicit editor_pictures_page(QWidget* parent);
  QLineEdit *screenshot, *image;
  QPushButton *browse_screen, *browse_image;
  QLabel *screen_image, *image_image;
  // The numbered controls: JvPopupMenu1 is the screenshot preview's menu (Addimage1,
  // Deleteimage1), JvPopupMenu2 the display image's (Addimage2, Deleteimage2). JvGroupBox1 is
  // the "Sample images" box under the previews, folded by JvNavIconButton1; unfolded it shows
  // JvImage4, a sample picture, beside JvLabel1, the link to the image gallery.
  QMenu *JvPopupMenu1, *JvPopupMenu2;
  QAction *Addimage1, *Deleteimage1, *Addimage2, *Deleteimage2;
  QGroupBox* JvGroupBox1;
  QLabel* JvImage4;
  QToolButton* JvNavIconButton1;
  link_label* JvLabel1;

  // Fold of the sample images: 246 pixels with the sample shown, 46 without.
  void JvNavIconButton1Click();
};

}  // namespace kelvbook
