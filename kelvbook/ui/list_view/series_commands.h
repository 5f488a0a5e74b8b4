#pragma once
// What the list view's series commands do: Edit, Add and Delete series, and the link to the
// list display options. They work on the open list through the list owner and open the series
// editor's page; what is left to the holder (the window title and the command states when the
// editor opens, the states after a deletion, the options dialog) it hears through signals.
// The page's own links and its grid's double click are connected here; the holder connects
// its menu entries and speed buttons to the same commands.
#include <QObject>
#include <functional>
#include <string>

class QWidget;

namespace kelvbook {

class Tdisplay_list;
class series_editor;
class series_list_owner;
class settings_owner;

class series_commands : public QObject {
  Q_OBJECT
 public:
  // `list_open` says whether a list is open (Add needs one); `window` carries the question
  // before a deletion.
  series_commands(series_list_owner& list, const settings_owner& settings, Tdisplay_list& page, series_editor& editor,
                  QWidget& window, std::function<bool()> list_open, QObject* parent = nullptr);

  void JvLabel2Click();  // Edit series
  void JvLabel1Click();  // Add series
  void JvLabel3Click();  // Delete series
  void JvLabel4Click();  // the list display options

 signals:
  // The editor's page is to open on the series of this title; it is filled right after.
  void editing(const std::string& title);
  // The editor's page was opened for a new series; it is prepared right after.
  void adding();
  // A series was deleted from the list.
  void deleted();
  // The list display options were asked for.
  void options_requested();

 private:
  bool editor_open() const;

  series_list_owner& list_;
  const settings_owner& settings_;
  Tdisplay_list& page_;
  series_editor& editor_;
  QWidget& window_;
  std::function<bool()> list_open_;
};

}  // namespace kelvbook
