#pragma once
// The table of translated texts: slots 1 to 77, read by fixed slot number everywhere.
// Every slot starts empty; only the language file reader writes them.
#include <array>
#include <string>

namespace kelvbook {

inline constexpr int ui_text_slots = 77;

class ui_text_table {
 public:
  // Slot n (1 to 77); any other number gives the empty text.
  const std::string& operator[](int slot) const;
  // Slot n for writing; a number outside 1 to 77 goes to a scratch slot that reads never see.
  std::string& at(int slot);
  void clear();
  // Equal when every slot holds the same text.
  friend bool operator==(const ui_text_table& a, const ui_text_table& b) { return a.slots_ == b.slots_; }

 private:
  std::array<std::string, ui_text_slots + 1> slots_{};  // [0] is the scratch slot
  std::string scratch_;
};

}  // namespace kelvbook
