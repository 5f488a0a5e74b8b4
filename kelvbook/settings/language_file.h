#pragma once
// Reading a language file: the sections and keys that fill the translated texts, and the
// rest handed to the window, which puts them on its controls.
#include <string>
#include <string_view>

#include "kelvbook/settings/ui_texts.h"

namespace kelvbook {

// Receives everything of a language file that is not a translated text.
class language_sink {
 public:
  virtual ~language_sink() = default;
  // A section line was met (the section's start action runs here).
  virtual void section_started(const std::string& /*section*/) {}
  // A line inside a section whose key fills no slot of the table.
  virtual void key(const std::string& /*section*/, const std::string& /*key*/, const std::string& /*value*/) {}
  // The closing line of a section was met (not called when the file ends inside it).
  virtual void section_ended(const std::string& /*section*/) {}
};

// Applies the language text `bytes` to `texts` and `sink`. Reading stops at the line whose
// tag is "/lang" or at the end of the text.
void apply_language_text(std::string_view bytes, ui_text_table& texts, language_sink& sink);

// The most a language file may hold (the shipped ones hold some 30 kB).
inline constexpr std::size_t language_file_byte_limit = 16u << 20;

// The same for a file; false, with the reason in `error`, when the file cannot be read or
// is larger than the limit (nothing changes then).
bool load_language_file(const std::string& path, ui_text_table& texts, language_sink& sink, std::string& error);

// True for the twenty section names of a language file.
bool is_language_section(std::string_view tag);

}  // namespace kelvbook
