#pragma once
// What the series editor's controls do: filling it from a series or empty for a new one,
// marking changes, its file, extras and picture pages, Update, Add and every way back to the
// list. It holds the series' working copies of files and folders and the group names of the
// list, works on the open list through the list owner, and tells its holder what the holder
// must do: a new series was added (to be sorted in), the editor was left, the list changed.
#include <QObject>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kelvbook/document/series_record.h"

class QWidget;

namespace kelvbook {

class Tdisplay_single;
class series_list_owner;
class settings_owner;

class series_editor : public QObject {
  Q_OBJECT
 public:
  // The editor's page is made here, as a page of `page_parent`.
  series_editor(series_list_owner& list, const settings_owner& settings, QWidget* page_parent,
                QObject* parent = nullptr);

  Tdisplay_single* page() const { return page_; }

  // The working copies of the series in the editor, and whether they were changed.
  std::vector<item>& files() { return files_; }
  std::vector<folder>& folders() { return folders_; }
  bool modified() const { return modified_; }
  void set_modified(bool modified) { modified_ = modified; }
  // The names of the groups the open list's series use (the group field completes them).
  std::vector<std::string>& group_names() { return group_names_; }

  // Fills the opened page from the series at `position`; when a dub, sub or genre entry names
  // no item, the page stays open with Update and Add hidden.
  void edit(std::size_t position);
  // Prepares the opened page for a new series.
  void start_new();
  // Files and extras taken in by the adding frame; the series is marked as changed.
  void take_files(const std::vector<item>& files);
  void take_extras(std::size_t folder, const std::vector<item>& extras);

  // ---- the main page ----
  void titleChange();
  void episodesChange();
  void ongoingClick();
  void updateClick();
  void add_seriesClick();
  void cancel_allClick();
  // "Return to list display": asks first when the series was changed.
  void JvXPToolButton1Click();
  // Every way out of the editor after its question.
  void leave();

  // ---- files, extras and pictures ----
  void files_treeClick();
  void extras_treeClick();
  void file_titleChange();
  void extras_titleChange();
  void apply_fileClick();
  void apply_extrasClick();
  void delete_fileClick();
  void delete_extrasClick();
  void screenshotChange();
  void imageChange();
  void Deleteimage1Click();
  void Deleteimage2Click();
  void JvPopupMenu1Popup();
  void JvPopupMenu2Popup();
  void fill_files_tree();
  void fill_extras_tree();

 signals:
  // A new series was appended to the list at `position`.
  void series_added(std::size_t position);
  // The editor was left and cleared.
  void left();
  // Update or Add stored a series.
  void list_changed();

 private:
  void connect_page();
  // Fills the fields from a series; false when a dub, sub or genre entry names no item.
  bool fill_fields(const object& series);
  void store_fields(object& series);
  // Copies one picture for Update (compare_rule) or Add and stores its name.
  void save_picture(object& series, bool screenshot_picture, bool compare_rule);
  void enable_save_button();

  series_list_owner& list_;
  const settings_owner& settings_;
  std::vector<item> files_;
  std::vector<folder> folders_;
  std::vector<std::string> group_names_;
  std::optional<std::size_t> editing_;  // the series open in the editor
  bool modified_ = false;
  Tdisplay_single* page_;
};

}  // namespace kelvbook
