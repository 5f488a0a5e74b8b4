/*
 * Checks each slot number before touching the array, so a bad one never reaches past its end.
 */
#include "kelvbook/settings/ui_texts.h"

namespace kelvbook {

const std::string& ui_text_table::operator[](int slot) const {
  static const std::string empty;
  if (slot < 1 || slot > ui_text_slots) return empty;
  return slots_[static_cast<std::size_t>(slot)];
}

std::string& ui_text_table::at(int slot) {
  if (slot < 1 || slot > ui_text_slots) {
    // Emptied on each such call, so no earlier stray text comes back.
    scratch_.clear();
    return scratch_;
  }
  return slots_[static_cast<std::size_t>(slot)];
}

void ui_text_table::clear() {
  for (auto& s : slots_) s.clear();
}

}  // namespace kelvbook
