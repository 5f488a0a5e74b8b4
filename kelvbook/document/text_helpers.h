// Small text operations on Windows-1252 bytes shared by the editor, the exports, the web
// page writer, the importer and the package installers.
#pragma once

#include <string>
#include <string_view>

namespace kelvbook {

// Lower-cases with the code page's own rules (A-Z and the accented capitals,
// including Š Œ Ž Ÿ).
std::string cp1252_lower(std::string_view text);
char cp1252_lower_char(char c);
// The same into `out`, which has room for text.size() bytes: eight bytes at a time where
// they are all below 128 (the title search lower-cases every title it looks at).
void cp1252_lower_to(std::string_view text, char* out);

// Keep, from the second byte on, only the bytes of the file-name set (a-z, A-Z, 0-9,
// "_-&.'()" and á é í ñ ó ú with their capitals), then lower-case the whole text.
// The first byte always stays.
void sanitize_name(std::string& text);

// The same with the title set: the name set plus the blank and "!:@#$%^*=?<>".
void sanitize_title(std::string& text);

// Every double quote becomes an apostrophe.
std::string quotes_to_apostrophes(std::string_view text);

// Every "&" becomes "&amp;", "<" "&lt;" and ">" "&gt;"; the accented vowels (and ñ) fold
// to plain letters.
std::string escape_xml_text(std::string_view text);
// The same, appended to `out`.
void append_xml_text(std::string& out, std::string_view text);
// True when `text` has no '&', '<' or '>' and no byte of 128 or more: append_xml_text then puts
// it in as it is.
bool plain_xml_text(std::string_view text);

// Decodes one base64 line; bytes outside the alphabet count as all bits set, and "="
// in the third or fourth place of a group ends the decoding.
std::string base64_decode(std::string_view text);

}  // namespace kelvbook
