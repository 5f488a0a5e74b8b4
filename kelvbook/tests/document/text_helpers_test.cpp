#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvbook/document/text_helpers.h"

namespace kelvbook {
namespace {

struct text_case {
  std::string in, out;
};

TEST(Cp1252Lower, EveryByteAtEveryPlaceOfAWord) {
  // The lower-casing into a buffer takes eight bytes at once where all are below 128 and byte
  // by byte elsewhere: each byte, among capitals and other bytes, at each of 17 places.
  for (int u = 0; u < 256; ++u) {
    for (std::size_t at = 0; at < 17; ++at) {
      std::string text = "AZaz@[`{ABCDEFGHI";
      text[at] = static_cast<char>(u);
      std::string expected = text;
      for (char& c : expected) c = cp1252_lower_char(c);
      std::string out(text.size(), '?');
      cp1252_lower_to(text, out.data());
      ASSERT_EQ(out, expected) << "byte " << u << " at " << at;
    }
  }
  EXPECT_EQ(cp1252_lower("\xC0\xD7\xDE\xDF\x8A\x9F"), "\xE0\xD7\xFE\xDF\x9A\xFF");
}

TEST(SanitizeName, KeepsTheNameSetAndLowerCases) {
  const std::vector<text_case> cases = {
      {"!shot!.png", "!shot.png"},  // the first byte is never tested
      {"screenshot_My Show (1).JPG", "screenshot_myshow(1).jpg"},
      {"image_a-b&c.d'e_f", "image_a-b&c.d'e_f"},
      {"x\xC1\xC9\xCD\xD1\xD3\xDA\xE1\xE9\xED\xF1\xF3\xFA", "x\xE1\xE9\xED\xF1\xF3\xFA\xE1\xE9\xED\xF1\xF3\xFA"},
      {"x\xC0\xFC\xE7\t\x01\x80\xFF!?", "x"},  // other accents, controls, high bytes, signs
      {"\xC9t\xC9", "\xE9t\xE9"},              // the first byte is lower-cased too
      {"", ""},
      {"A", "a"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    sanitize_name(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(SanitizeTitle, KeepsBlanksAndItsSigns) {
  std::string text = "My Show: Season 2! @#$%^*=?<> \"quoted\" [x] ~";
  sanitize_title(text);
  EXPECT_EQ(text, "my show: season 2! @#$%^*=?<> quoted x ");
}

TEST(QuotesToApostrophes, ReplacesEveryDoubleQuote) {
  EXPECT_EQ(quotes_to_apostrophes("say \"hi\""), "say 'hi'");
  EXPECT_EQ(quotes_to_apostrophes("plain 'text'"), "plain 'text'");
}

TEST(EscapeXmlText, MarkupCharactersThenAccentFolds) {
  const std::vector<text_case> cases = {
      {"a & b &amp; c", "a &amp; b &amp;amp; c"},
      {"\xC3<\xE3>", "A&lt;a&gt;"},
      {"\xD1\xF1", "\xD1n"},  // the capital stays
      {"\xE1\xE2\xE0\xE5\xE3\xE4\xC1\xC2\xC0\xC5\xC3\xC4", "aaaaaaAAAAAA"},
      {"\xE8\xE9\xEA\xEB\xC8\xC9\xCA\xCB", "eeeeEEEE"},
      {"\xEC\xED\xEE\xEF\xCC\xCD\xCE\xCF", "iiiiIIII"},
      {"\xF2\xF3\xF4\xF5\xF6\xD2\xD3\xD4\xD5\xD6", "oooooOOOOO"},
      {"\xF9\xFA\xFB\xFC\xD9\xDA\xDB\xDC", "uuuuUUUU"},
      {"\xE7\xC7\xFD\xDD\xFF\xE6\xC6\xF8\xD8\xDF\"'", "\xE7\xC7\xFD\xDD\xFF\xE6\xC6\xF8\xD8\xDF\"'"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_xml_text(c.in), c.out) << c.in;
}

// Plain bytes are passed over eight at a time: every byte value at every place of texts around
// that width must come out as it does alone, and a text taken for plain must come out as it
// stands.
TEST(EscapeXmlText, EveryByteAtEveryPlaceOfATextAsAlone) {
  std::string alone[256];
  for (int b = 0; b < 256; ++b) alone[b] = escape_xml_text(std::string(1, static_cast<char>(b)));
  // up to 20 bytes, then around one, two and three whole 16-byte blocks
  std::vector<std::size_t> lengths = {31, 32, 33, 47, 48, 49};
  for (std::size_t length = 1; length <= 20; ++length) lengths.push_back(length);
  for (const std::size_t length : lengths)
    for (std::size_t at = 0; at < length; ++at)
      for (int b = 0; b < 256; ++b) {
        std::string text(length, 'x');
        text[at] = static_cast<char>(b);
        const std::string want = std::string(at, 'x') + alone[b] + std::string(length - at - 1, 'x');
        ASSERT_EQ(escape_xml_text(text), want) << "byte " << b << " at " << at << " of " << length;
        // Bytes of 128 or more are never taken for plain.
        ASSERT_EQ(plain_xml_text(text), b < 128 && want == text) << "byte " << b << " at " << at << " of " << length;
      }
}

TEST(Base64Decode, StandardLinesAndTheirEdges) {
  const std::vector<text_case> cases = {
      {"", ""},
      {"S2VsdmFyYSBsYXlvdXQgcGFja2FnZQ==", "Kelvara layout package"},
      {"S2VsdmFyYSBsYXlvdXQgcGFja2FnZQ", "Kelvara layout package"},  // without the padding
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TWE", "Ma"},
      {"TQ", "M"},
      {"====", "\xFF"},      // the first step always yields a byte
      {"TWE=TWFu", "Ma"},    // "=" ends the decoding altogether
      {"TWFuT", "Man\x4F"},  // one character over: made up with all ones
  };
  for (const auto& c : cases) EXPECT_EQ(base64_decode(c.in), c.out) << c.in;
  // A line end is a byte without a value: all bits set in its place.
  EXPECT_EQ(base64_decode("TW\nu"), std::string("M") + "\x6F" + "\xEE");
}

}  // namespace
}  // namespace kelvbook
