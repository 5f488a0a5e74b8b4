/*
 * Computes its figures by walking the list afresh on each call, so nothing here is cached and an
 * empty list gives 0. The two object methods add up one series through size_text_value, and the
 * list-wide sizes are sums of those. add_unique stands apart and works on a plain list of texts.
 */
#include "kelvbook/document/list_statistics.h"

#include <cstdint>

#include "kelvbook/document/number_text.h"

namespace kelvbook {

double object::files_size() const {
  double sum = 0;
  for (const item& f : b().files_) sum += size_text_value(f.size);
  return sum;
}

double object::extras_size() const {
  double sum = 0;
  for (const folder& d : b().folders_)
    for (const item& e : d.extras) sum += size_text_value(e.size);
  return sum;
}

std::size_t count_list_files(const series_list& list) {
  std::size_t n = 0;
  for (const object& s : list) n += s.files().size();
  return n;
}

std::size_t count_list_extras(const series_list& list) {
  std::size_t n = 0;
  for (const object& s : list)
    for (const folder& d : s.folders()) n += d.extras.size();
  return n;
}

double list_files_size(const series_list& list) {
  double sum = 0;
  for (const object& s : list) sum += s.files_size();
  return sum;
}

double list_extras_size(const series_list& list) {
  double sum = 0;
  for (const object& s : list) sum += s.extras_size();
  return sum;
}

// Walks the whole list twice and parses each size text again, so a caller that needs the total
// more than once should keep it.
double list_total_size(const series_list& list) { return list_files_size(list) + list_extras_size(list); }

std::size_t count_complete_series(const series_list& list) {
  std::size_t n = 0;
  // A total of 0 is reached by any listed count. The casts make a listed count of -1 compare as
  // 4294967295, so it passes a total of 12.
  for (const object& s : list)
    if (static_cast<std::uint32_t>(s.get_listed()) >= static_cast<std::uint32_t>(s.get_total())) ++n;
  return n;
}

std::size_t count_ongoing_series(const series_list& list) {
  std::size_t n = 0;
  for (const object& s : list)
    if (s.get_ongoing()) ++n;
  return n;
}

long long sum_listed_episodes(const series_list& list) {
  long long sum = 0;
  for (const object& s : list) sum += s.get_listed();
  return sum;
}

long long sum_total_episodes(const series_list& list) {
  long long sum = 0;
  for (const object& s : list) sum += s.get_total();
  return sum;
}

// Compares with each entry in turn, so texts stay in the order they were first added.
bool add_unique(const std::string& text, std::vector<std::string>& list) {
  for (const std::string& entry : list)
    if (entry == text) return false;
  list.push_back(text);
  return true;
}

}  // namespace kelvbook
