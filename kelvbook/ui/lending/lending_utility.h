#pragma once
// What the lending utility's controls do: its two lists of series, the entry of the chosen
// series, Apply, Clear and Close. It works on the open list through the list owner and
// tells its holder when a lending was stored, so that the list is marked as changed.
#include <QObject>
#include <cstddef>
#include <optional>

class QListWidget;
class QListWidgetItem;

namespace kelvbook {

class Tlending;
class series_list_owner;
struct lendings;

class lending_utility : public QObject {
  Q_OBJECT
 public:
  lending_utility(series_list_owner& list, Tlending& page, QObject* parent = nullptr);

  // Shows the page with both lists filled from the open list.
  void open();
  void fill_lending_lists();
  void list_lentClick();
  void list_allClick();
  // Any change of the entry enables Apply.
  void Memo1Change();
  void JvXPButton1Click();  // Apply changes
  void JvXPButton3Click();  // Clear entry, series returned
  void JvXPToolButton1Click();  // Close

 signals:
  // A lending was stored in the open list or cleared from it.
  void list_changed();

 private:
  void reset_fields();
  void show_entry(QListWidget* list, bool only_lent);
  void check_toggled(QListWidgetItem* item);
  // The position of the series an entry of the list stands for; none without a selection.
  std::optional<std::size_t> series_of(QListWidget* list) const;
  std::optional<std::size_t> target() const;
  void store(std::size_t series, const lendings& value);

  series_list_owner& list_;
  Tlending& page_;
};

}  // namespace kelvbook
