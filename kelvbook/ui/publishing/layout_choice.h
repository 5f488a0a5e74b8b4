#pragma once
// What the layout choice page's controls do: the installed layouts and the chosen one's
// details, Create HTML, the preview, installing layout packages and closing. It reads the
// open list through the list owner and the layouts through the settings owner, shows long
// steps on the progress display it is given, and asks its holder to open the layout options
// window for the chosen layout.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace kelvbook {

class Tlayout_select;
class series_list_owner;
class settings_owner;
struct layout;

// The main window's progress display, for steps that take a while.
struct progress_display {
  std::function<void(int maximum)> show;
  std::function<void(int position)> position;
  std::function<void()> hide;
};

class layout_choice : public QObject {
  Q_OBJECT
 public:
  layout_choice(const series_list_owner& list, settings_owner& settings, Tlayout_select& page,
                progress_display progress, QObject* parent = nullptr);

  // The languages and the genres of the language file in use, which list.js names.
  void set_item_sources(std::function<std::vector<std::string>()> languages,
                        std::function<std::vector<std::string>()> genres);
  // The title of the dialog that picks a layout package (it follows the language in use).
  void set_package_dialog_title(const QString* title) { package_dialog_title_ = title; }

  // Shows the page with the layout last used.
  void open();
  // The chosen layout; null while none is chosen.
  const layout* chosen_layout() const;
  // Refills the list from the installed layouts.
  void fill_layout_list();
  void ListBox1Click();
  void createClick();
  void previewClick();
  void JvXPButton1Click();  // the layout options
  void JvXPToolButton1Click();  // Close
  // "Add new layout ...": asks for a package and installs it.
  void addClick();
  // Installs the package at `path` (a file-system path); failures are shown to the user.
  void install_layout(const std::string& path);
  // Writes list.js for the chosen layout at `path`; false with the reason in `error`.
  bool write_list_js(const std::string& path, std::string& error);

 signals:
  // The layout options window is to open for the layout at `row`.
  void options_requested(int row);

 private:
  const series_list_owner& list_;
  settings_owner& settings_;
  Tlayout_select& page_;
  progress_display progress_;
  std::function<std::vector<std::string>()> languages_;
  std::function<std::vector<std::string>()> genres_;
  const QString* package_dialog_title_ = nullptr;
};

}  // namespace kelvbook
