#pragma once
// The open list and its one writer. Every change of the list goes through the owner, which
// then tells its followers (the grids and the search results of the list view, the lending
// lists, the summary) what changed, so that no window keeps showing rows of a list that
// has moved on. Readers see the list as a plain series_list.
#include <QObject>
#include <cstddef>
#include <functional>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

class series_list_owner : public QObject {
  Q_OBJECT
 public:
  explicit series_list_owner(QObject* parent = nullptr);

  const series_list& list() const { return list_; }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }

  // Appends a series; returns its position.
  std::size_t add(object series);
  // Runs `edit` on the series at `position`; false (and nothing told) when no series is there.
  bool change(std::size_t position, const std::function<void(object&)>& edit);
  // Erases the series at `position`; false when no series is there.
  bool remove(std::size_t position);
  // Sorts the list with sort_list by `column` and `direction`.
  void sort(int column, int direction);
  // The whole list at once: a list read from a file, or nothing for a closed list.
  void replace(series_list list);
  void clear() { replace({}); }

  // Connects `follower` to every change, whatever its kind; `context` ends the connection.
  void follow(QObject* context, const std::function<void()>& follower);

 signals:
  void added(std::size_t position);
  void changed(std::size_t position);
  void removed(std::size_t position);
  // The same series in another order: every position may name another series.
  void reordered();
  // Another list altogether.
  void replaced();

 private:
  series_list list_;
};

}  // namespace kelvbook
