/*
 * Feeds a language file line by line into the text table and the sink. apply_language_text() looks
 * for a section line, then reads on with the same line reader up to that section's closing line.
 * Inside a section, slot_keys decides whether a value goes into a slot or to the sink, and
 * apply_part() joins texts that are spread over several keys. The values take effect as they are
 * met, so the order of lines in the file matters.
 */
#include "kelvbook/settings/language_file.h"

#include <array>

#include "kelvbook/document/line_reader.h"

namespace kelvbook {

namespace {

// Compared exactly, upper and lower case included. The array size must match the list: a larger
// one would leave an empty name at the end, which an empty tag would match.
constexpr std::array<std::string_view, 20> section_names = {
    "menubar",      "speedbar",   "bottombar", "init",   "list",      "single",       "addfiles",
    "folderselect", "conversion", "import",    "tips",   "options",   "layoutSelect", "layoutOptions",
    "lending",      "errors",     "warnings",  "genres", "languages", "dialogs"};

// How a value enters its slot: as the full text, or as one line of a text that several keys make
// up. Keys that share a slot need one first, and a last to end it without a line break.
enum class part { whole, first, middle, last };

// One row of the table below. The views point at string literals, so rows and pointers to them
// stay valid for the whole run.
struct slot_key {
  std::string_view section;
  std::string_view key;
  int slot;
  part how;
};

// Keys that fill the table; "tab3.desc" of "options" is handled by its counter.
constexpr slot_key slot_keys[] = {
    {"list", "col1", 1, part::whole},
    {"list", "col2", 2, part::whole},
    {"list", "col3", 3, part::whole},
    {"list", "col4", 4, part::whole},
    {"list", "col5", 5, part::whole},
    {"list", "col6", 6, part::whole},
    {"list", "col7", 7, part::whole},
    {"list", "col8", 8, part::whole},
    {"list", "col9", 9, part::whole},
    {"list", "col10", 10, part::whole},
    {"list", "col11", 11, part::whole},
    {"list", "col12", 12, part::whole},
    {"list", "col13", 13, part::whole},
    {"list", "col14", 14, part::whole},
    {"list", "col15", 15, part::whole},
    {"list", "up", 16, part::whole},
    {"list", "down", 17, part::whole},
    {"addfiles", "filename", 18, part::whole},
    {"addfiles", "size", 19, part::whole},
    {"conversion", "label11", 20, part::first},
    {"conversion", "label12", 20, part::last},
    {"conversion", "label21", 21, part::first},
    {"conversion", "label22", 21, part::last},
    {"conversion", "label31", 22, part::first},
    {"conversion", "label32", 22, part::last},
    {"conversion", "label41", 23, part::first},
    {"conversion", "label42", 23, part::last},
    {"conversion", "label51", 24, part::first},
    {"conversion", "label52", 24, part::last},
    {"conversion", "label6", 25, part::whole},
    {"warnings", "w1.1", 26, part::first},
    {"warnings", "w1.2", 26, part::middle},
    {"warnings", "w1.3", 26, part::last},
    {"warnings", "w2", 27, part::whole},
    {"warnings", "w3.1", 28, part::first},
    {"warnings", "w3.2", 28, part::middle},
    {"warnings", "w3.3", 28, part::last},
    {"warnings", "w4", 29, part::whole},
    {"warnings", "w5", 30, part::whole},
    {"warnings", "w6", 31, part::whole},
    {"warnings", "w7", 32, part::whole},
    {"warnings", "w8", 33, part::whole},
    {"warnings", "w9", 34, part::whole},
    {"warnings", "w10", 35, part::whole},
    {"warnings", "w11.1", 36, part::first},
    {"warnings", "w11.2", 36, part::last},
    {"warnings", "w12.1", 37, part::first},
    {"warnings", "w12.2", 37, part::last},
    {"warnings", "w13.1", 38, part::first},
    {"warnings", "w13.2", 38, part::last},
    {"warnings", "w14", 39, part::whole},
    {"warnings", "w15.1", 40, part::first},
    {"warnings", "w153.2", 40, part::last},
    {"bottombar", "checking", 41, part::whole},
    {"bottombar", "disabled", 42, part::whole},
    {"bottombar", "listsave", 43, part::whole},
    {"bottombar", "listclose", 44, part::whole},
    {"bottombar", "listopen", 45, part::whole},
    {"bottombar", "convert", 46, part::whole},
    {"bottombar", "donate", 47, part::whole},
    {"bottombar", "language", 48, part::whole},
    {"bottombar", "notconnected", 49, part::whole},
    {"lending", "message", 50, part::whole},
    {"init", "latest", 51, part::whole},
    {"init", "beta", 52, part::whole},
    {"init", "update1", 53, part::first},
    {"init", "update2", 53, part::middle},
    {"init", "update3", 53, part::last},
    {"errors", "e1.1", 54, part::first},
    {"errors", "e1.2", 54, part::last},
    {"options", "tab1.col1", 55, part::whole},
    {"options", "tab1.col2", 56, part::whole},
    {"options", "tab1.col3", 57, part::whole},
    {"options", "tab1.edit", 58, part::whole},
    {"options", "tab2.col1", 59, part::whole},
    {"options", "tab2.col2", 60, part::whole},
    {"options", "tab3.col1", 61, part::whole},
    {"options", "tab3.col2", 62, part::whole},
};

// The descriptions follow slot 62, the highest in slot_keys. 63 to 77 makes fifteen slots; a new
// fixed key must not take one of these numbers.
constexpr int first_description_slot = 63;
constexpr int last_description_slot = 77;

// Both names must match, so "col1" fills slot 1 inside "list" alone. Null is no error: the caller
// then hands the line to the sink.
const slot_key* find_slot_key(std::string_view section, std::string_view key) {
  for (const auto& k : slot_keys)
    if (k.key == key && k.section == section) return &k;
  return nullptr;
}

// The first part overwrites the slot, which also clears the text of a language loaded before; the
// later parts append. With the values A, B and C, "w1.1", "w1.2" and "w1.3" build "A\nB\nC" in
// slot 26. The parts must therefore come in this order: what was appended before the first part is
// lost.
void apply_part(std::string& slot, part how, const std::string& value) {
  switch (how) {
    case part::whole:
      slot = value;
      break;
    case part::first:
      slot = value + '\n';
      break;
    case part::middle:
      slot += value + '\n';
      break;
    case part::last:
      slot += value;
      break;
  }
}

}  // namespace

bool is_language_section(std::string_view tag) {
  for (auto s : section_names)
    if (s == tag) return true;
  return false;
}

void apply_language_text(std::string_view bytes, ui_text_table& texts, language_sink& sink) {
  text_lines lines(bytes, line_limit_default);
  std::string_view raw;
  std::string tag, value;
  int next_description = first_description_slot;
  while (lines.next(raw)) {
    parse_xml_line(std::string(raw), tag, value);
    // Ends the reading between sections only; inside one, this tag is handled like an ordinary
    // key.
    if (tag == "/lang") return;
    if (!is_language_section(tag)) continue;
    // A copy, because the inner loop parses each further line into the same `tag`.
    const std::string section = tag;
    const std::string closing = "/" + section;
    // A second "options" section fills the descriptions from slot 63 again and does not go on
    // where the first one stopped.
    if (section == "options") next_description = first_description_slot;
    sink.section_started(section);
    bool closed = false;
    while (lines.next(raw)) {
      parse_xml_line(std::string(raw), tag, value);
      if (tag == closing) {
        closed = true;
        break;
      }
      // This key repeats, so its place in the file picks the slot: the first goes to 63, the
      // second to 64, the fifteenth to 77.
      if (section == "options" && tag == "tab3.desc") {
        // a sixteenth description has no slot left and is skipped
        if (next_description <= last_description_slot) texts.at(next_description++) = value;
        continue;
      }
      if (const slot_key* k = find_slot_key(section, tag)) {
        apply_part(texts.at(k->slot), k->how, value);
        continue;
      }
      sink.key(section, tag, value);
    }
    // The text ended inside the section. What its lines have set stays, but the sink gets no end
    // call.
    if (!closed) return;
    sink.section_ended(section);
  }
}

// The file is read whole before its first line is applied, so a failed read cannot leave the texts
// half in one language and half in another.
bool load_language_file(const std::string& path, ui_text_table& texts, language_sink& sink, std::string& error) {
  std::string bytes;
  if (!read_whole_file(path, bytes, error, language_file_byte_limit)) return false;
  apply_language_text(bytes, texts, sink);
  return true;
}

}  // namespace kelvbook
