// The name tables of the texture-stage panel's lists: the display text of every value a
// list offers (texture operations, texture arguments, filters, compare functions, blend
// factors, cull and fill modes, numbered as the device numbers them) and the text a list
// shows for a stored value it does not hold. No UI: the panel fills its lists from these.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct NameEntry {
  int value;
  const char* text;
};

struct NameTable {
  std::span<const NameEntry> entries;  // in list order
  // The text shown for a stored value that no entry holds (null: the list shows nothing).
  const char* other;
  // The bits of a stored value the list reads (-1: all of them).
  int mask;
};

namespace material_names {

// Colour and alpha operations 1 ... 24 (list position = value - 1); others read "DISABLE".
const NameTable& Operations();
// Texture arguments 0 ... 3 of the low four bits; others read "Diffuse".
const NameTable& Arguments();
// Filters 0 ... 5 of the low four bits.
const NameTable& Filters();
// Compare functions 1 ... 8; others read "0".
const NameTable& CompareFunctions();
// Blend factors 1 ... 13; others read "SRCCOLOR".
const NameTable& BlendFactors();
// Cull modes 1 ... 3 and fill modes 1 ... 3.
const NameTable& CullModes();
const NameTable& FillModes();

// The text a list shows for a stored value: its entry's text, else the table's other text,
// else "".
const char* NameOf(const NameTable& table, std::int32_t stored);
// The value of the entry with exactly that text; -1 when none has it.
int ValueOf(const NameTable& table, std::string_view text);
// The list position that shows a stored value: the entry of its value, else the first entry
// whose text equals the other text without regard to case, else -1.
int PositionOf(const NameTable& table, std::int32_t stored);

// The complement modifier of a texture argument: the "Invert" box.
inline constexpr std::int32_t kArgumentInvert = 16;
inline constexpr std::int32_t kArgumentSelectMask = 15;
// A stored argument with its selector (low four bits) and its invert bit replaced; the
// other modifier bits are kept.
std::int32_t ComposeArgument(std::int32_t stored, int selector, bool invert);

}  // namespace material_names
