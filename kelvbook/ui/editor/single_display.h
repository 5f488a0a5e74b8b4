#pragma once
// The series editor page: the series' own fields, its episode files, its folders of
// extras and its pictures on four pages. It opens over the list view, which stays visible
// but disabled, and works on the main form's working copies of the files and folders.
#include <QStringListModel>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kelvbook/document/series_record.h"
#include "kelvbook/ui/widgets/pages.h"

class QCheckBox;
class QComboBox;
class QCompleter;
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

class editor_item_page;
class editor_main_page;
class editor_pictures_page;
class link_label;
class technical_grid_model;
class ui_text_table;

class Tdisplay_single : public page_frame {
  Q_OBJECT
 public:
  Tdisplay_single(std::vector<item>& edit_files, std::vector<folder>& edit_folders, const ui_text_table& texts,
                  QWidget* parent);

  // Adds a group name to the completion of the group field.
  void add_group_completion(const QString& name);

  // ---- handlers of the frame ----
  // Clearing the editor; every way out runs it.
  void JvXPToolButton1Click();
  void file_editClick();
  void extras_editClick();
  void GroupBox1Exit();
  void GroupBox2Exit();
  void file_openClick();
  void extras_openClick();
  void browse_screenClick();
  void browse_imageClick();
  void JvNavIconButton1Click();

  // ---- helpers for the main form's handlers ----
  // The file of the selected node of files_tree, when a file node is selected.
  std::optional<std::size_t> selected_file() const;
  // The folder of the selected node of extras_tree, and the extra when an extra node is
  // selected; nothing when no node is selected.
  struct extras_selection {
    std::size_t folder = 0;
    std::optional<std::size_t> extra;
  };
  std::optional<extras_selection> selected_extras() const;
  // Ticks the items at the positions; false (nothing ticked) when an entry names none.
  static bool tick_entries(QListWidget* list, const text_list& entries);
  static text_list ticked(const QListWidget* list);
  static std::vector<std::string> item_texts(const QListWidget* list);
  // Loads a picture file into a preview; false when it is no picture.
  static bool load_preview(QLabel* preview, const QString& path);
  // Whether the path + name of a page's fields names a file on disk.
  static bool fields_name_a_file(const editor_item_page* page);

  // The button that makes the series saveable: `update` when it is visible, else `add_series`.
  QPushButton* save_button() const;
  // The path the pictures' edits show for stored names (program folder + "img/").
  std::string img_folder;

  // ---- pages ----
  // The numbered controls: JvXPToolButton1 is "Return to list display"; JvgPageControl1 holds
  // the editor's pages, TabSheet1 main information, TabSheet2 the files, TabSheet3 the extras,
  // TabSheet4 the screenshots. JvLookupAutoComplete1 completes the group field from the group
  // names of the list; JvPopupMenu1 and JvPopupMenu2 are the menus of the two picture previews
  // (those of TabSheet4).
  QToolButton* JvXPToolButton1;
  QTabWidget* JvgPageControl1;
  editor_main_page* TabSheet1;
  editor_item_page* TabSheet2;
  editor_item_page* TabSheet3;
  editor_pictures_page* TabSheet4;
  QString picture_dialog_title = QStringLiteral("Open picture");  // both picture dialogs
  QPushButton* update;
  QPushButton* add_series;
  QPushButton* cancel_all;

  // main information
  QLineEdit *title, *original, *group, *type, *quality, *location, *link;
  QSpinBox *episodes, *total, *year;
  QComboBox* rating;
  QCheckBox *viewed, *ongoing;
  QListWidget *dubs, *subs, *genres;
  QPlainTextEdit *synopsis, *comments;
  QCompleter* JvLookupAutoComplete1;
  QStringListModel group_names_model;

  // files and extras
  QTreeWidget *files_tree, *extras_tree;
  QLineEdit *file_title, *file_filename, *file_path, *file_comment, *file_extension, *file_crc32, *file_size,
      *file_sha1, *file_md5;
  QLineEdit *extras_title, *extras_filename, *extras_path, *extras_comment, *extras_extension, *extras_crc32,
      *extras_size, *extras_sha1, *extras_md5;
  QPushButton *file_edit, *extras_edit, *file_open, *extras_open, *file_add, *extras_add;
  QPushButton *delete_file, *delete_file2, *apply_file, *apply_file2;
  QPushButton *delete_extras, *delete_extras2, *apply_extras, *apply_extras2;
  QTableView *techGrid, *techGrid2;
  technical_grid_model *techGrid_model, *techGrid2_model;

  // pictures
  QLineEdit *screenshot, *image;
  QPushButton *browse_screen, *browse_image;
  QLabel *screen_image, *image_image;
  QMenu *JvPopupMenu1, *JvPopupMenu2;
  QAction *Addimage1, *Deleteimage1, *Addimage2, *Deleteimage2;

  // What opening put into the picture edits and the names the record held then.
  std::string opened_screenshot_text, opened_image_text;
  std::string opened_screenshot_name, opened_image_name;

 private:
  const item* shown_file() const;
  const item* shown_extra() const;
  void open_item(const editor_item_page* page);

  std::vector<item>& edit_files_;
  std::vector<folder>& edit_folders_;
  const ui_text_table& texts_;
};

}  // namespace kelvbook
