/*
 * Carries out each edit on the stored list first and emits the matching signal afterwards, so a
 * directly connected slot already reads the new state.
 */
#include "kelvbook/ui/list_view/series_list_owner.h"

#include <iterator>
#include <utility>

#include "kelvbook/document/list_sort.h"

namespace kelvbook {

series_list_owner::series_list_owner(QObject* parent) : QObject(parent) {}

std::size_t series_list_owner::add(object series) {
  list_.push_back(std::move(series));
  std::size_t position = list_.size() - 1;
  emit added(position);
  return position;
}

bool series_list_owner::change(std::size_t position, const std::function<void(object&)>& edit) {
  if (position >= list_.size()) return false;
  edit(list_[position]);
  emit changed(position);
  return true;
}

bool series_list_owner::remove(std::size_t position) {
  if (position >= list_.size()) return false;
  // The series behind the erased one move down by one: after remove(1) the series once at 2 is at
  // 1, so positions noted earlier no longer hold.
  list_.erase(std::next(list_.begin(), static_cast<std::ptrdiff_t>(position)));
  emit removed(position);
  return true;
}

void series_list_owner::sort(int column, int direction) {
  sort_list(list_, column, direction);
  emit reordered();
}

void series_list_owner::replace(series_list list) {
  list_ = std::move(list);
  emit replaced();
}

void series_list_owner::follow(QObject* context, const std::function<void()>& follower) {
  // The follower takes no arguments; Qt drops the position that added, changed and removed carry.
  connect(this, &series_list_owner::added, context, follower);
  connect(this, &series_list_owner::changed, context, follower);
  connect(this, &series_list_owner::removed, context, follower);
  connect(this, &series_list_owner::reordered, context, follower);
  connect(this, &series_list_owner::replaced, context, follower);
}

}  // namespace kelvbook
