/*
 * Translates between stored render-state numbers and the texts shown for them. Each table joins an
 * entry array with a fallback text for unknown values and a mask that picks out the bits to
 * compare. NameOf and PositionOf go from a stored value to a text or list position through the
 * same masked search, ValueOf goes from a text back to a number, and ComposeArgument writes a
 * selector into a stored argument.
 */
#include "editor/material_name_tables.h"

#include <cctype>
#include <string_view>

namespace material_names {

namespace {

constexpr NameEntry kOperations[] = {
    {1, "Disable"},
    {2, "Use Arg 1"},
    {3, "Use Arg 2"},
    {4, "Modulate"},
    {5, "Modulate 2X"},
    {6, "Modulate 4X"},
    {7, "Add"},
    {8, "Add Signed"},
    {9, "Add Signed 2X"},
    {10, "Subtract"},
    {11, "Add Smooth"},
    {12, "Blend Diffuse Alpha"},
    {13, "Blend Texture Alpha"},
    {14, "Blend Factor Alpha"},
    {15, "Blend Texture  AlphaPM"},
    {16, "Blend Current Alpha"},
    {17, "Premodulate"},
    {18, "Modulate Alpha & Add Color"},
    {19, "Modulate Color & Add Alpha"},
    {20, "Modulate Inv.Alpha & Add Color"},
    {21, "Modulate Inv.Color & Add Alpha"},
    {22, "BumpEnvMap"},
    {23, "BumpEnvMapLuminancE"},
    {24, "Dot Product3"},
};

constexpr NameEntry kArguments[] = {{0, "Diffuse"}, {1, "Current"}, {2, "Texture"}, {3, "TFactor"}};

// Values 4 and 5 share a text with a leading space, which keeps them apart from value 0: ValueOf
// gives 0 for "NONE" and 4, the first match, for " NONE".
constexpr NameEntry kFilters[] = {{0, "NONE"},        {1, "POINT"}, {2, "LINEAR"},
                                  {3, "ANISOTROPIC"}, {4, " NONE"}, {5, " NONE"}};

constexpr NameEntry kCompare[] = {{1, "NEVER"},        {2, "LESS"},    {3, "EQUAL"},
                                  {4, "LESSEQUAL"},    {5, "GREATER"}, {6, "NOTEQUAL"},
                                  {7, "GREATEREQUAL"}, {8, "ALWAYS"}};

constexpr NameEntry kBlend[] = {{1, "ZERO"},
                                {2, "ONE"},
                                {3, "SRCCOLOR"},
                                {4, "INVSRCCOLOR"},
                                {5, "SRCALPHA"},
                                {6, "INVSRCALPHA"},
                                {7, "DESTALPHA"},
                                {8, "INVDESTALPHA"},
                                {9, "DESTCOLOR"},
                                {10, "INVDESTCOLOR"},
                                {11, "SRCALPHASAT"},
                                {12, "BOTHSRCALPHA"},
                                {13, "BOTHINVSRCALPHA"}};

constexpr NameEntry kCull[] = {
    {1, "Do not cull"}, {2, "Cull clockwise"}, {3, "Cull counterclockwise"}};

constexpr NameEntry kFill[] = {{1, "POINT"}, {2, "WIREFRAME"}, {3, "SOLID"}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter because std::tolower is undefined for negative values other than EOF, which a
  // plain char above 127 can become.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Returns an index, not a value: stored 4 in Operations gives 3. A negative mask compares the
// whole number; otherwise only the masked bits count, so with the filter mask 15 a stored 18 is
// looked up as 2.
int EntryIndexOf(const NameTable& table, std::int32_t stored) {
  const std::int32_t value = table.mask < 0 ? stored : (stored & table.mask);
  for (std::size_t i = 0; i < table.entries.size(); ++i)
    if (table.entries[i].value == value) return static_cast<int>(i);
  return -1;
}

}  // namespace

const NameTable& Operations() {
  static const NameTable table{kOperations, "DISABLE", -1};
  return table;
}

const NameTable& Arguments() {
  // The mask drops the other bits, such as the invert flag, before the lookup.
  static const NameTable table{kArguments, "Diffuse", kArgumentSelectMask};
  return table;
}

const NameTable& Filters() {
  static const NameTable table{kFilters, nullptr, 15};
  return table;
}

const NameTable& CompareFunctions() {
  // The fallback "0" matches no entry, so an unknown value has a name here but no list position.
  static const NameTable table{kCompare, "0", -1};
  return table;
}

const NameTable& BlendFactors() {
  static const NameTable table{kBlend, "SRCCOLOR", -1};
  return table;
}

const NameTable& CullModes() {
  static const NameTable table{kCull, nullptr, -1};
  return table;
}

const NameTable& FillModes() {
  static const NameTable table{kFill, nullptr, -1};
  return table;
}

// Never returns null: an unknown value gives the fallback text, or an empty string for a table
// without one.
const char* NameOf(const NameTable& table, std::int32_t stored) {
  const int index = EntryIndexOf(table, stored);
  if (index >= 0) return table.entries[static_cast<std::size_t>(index)].text;
  return table.other ? table.other : "";
}

// The match is exact, including case and spaces, and -1 means no entry has the text.
int ValueOf(const NameTable& table, std::string_view text) {
  for (const NameEntry& e : table.entries)
    if (text == e.text) return e.value;
  return -1;
}

// An unknown value takes the position of the entry that matches the fallback text, ignoring case.
// Stored 0 in Operations has no entry, but "DISABLE" matches "Disable" at position 0; in
// BlendFactors it lands on "SRCCOLOR" at position 2. Without a fallback or a match the result is
// -1.
int PositionOf(const NameTable& table, std::int32_t stored) {
  const int index = EntryIndexOf(table, stored);
  if (index >= 0 || !table.other) return index;
  for (std::size_t i = 0; i < table.entries.size(); ++i)
    if (SameIgnoringCase(table.entries[i].text, table.other)) return static_cast<int>(i);
  return -1;
}

std::int32_t ComposeArgument(std::int32_t stored, int selector, bool invert) {
  // Old selector and invert bits are cleared before the new ones go in, and all other bits are
  // kept. Without the clearing, changing selector 1 to 2 would leave 3, and an invert flag could
  // never be switched off.
  std::int32_t value = stored & ~(kArgumentSelectMask | kArgumentInvert);
  // Masking the selector keeps an out-of-range one from spilling into the preserved bits.
  value |= selector & kArgumentSelectMask;
  if (invert) value |= kArgumentInvert;
  return value;
}

}  // namespace material_names
