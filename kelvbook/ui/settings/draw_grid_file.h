#pragma once
// src/drawGrid.xml: the widths of the 15 list columns; -1 marks a hidden column.
#include <array>
#include <optional>
#include <string>

#include "kelvbook/document/safe_save.h"

namespace kelvbook::settings {

inline constexpr int list_column_count = 15;

using column_widths_read = std::array<std::optional<int>, list_column_count>;
using column_widths = std::array<int, list_column_count>;

// `fault`, when given, receives why the file could not be read whole (empty when it was).
column_widths_read read_draw_grid_file(const std::string& path, std::string* fault = nullptr);
std::string draw_grid_text(const column_widths& widths);
safe_save_result write_draw_grid_file(const std::string& path, const column_widths& widths);

}  // namespace kelvbook::settings
