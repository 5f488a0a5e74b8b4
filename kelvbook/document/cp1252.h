#pragma once
// Single characters of the Windows-1252 code page and their Unicode code points. Bytes 0x80
// to 0x9F carry the code page's own characters (its five undefined bytes stand for the
// control characters of the same number); every other byte equals Latin-1.

namespace kelvbook {

// The code point of a byte.
char32_t cp1252_to_unicode(unsigned char byte);
// The byte of a code point; '?' where the code page has none.
char cp1252_from_unicode(char32_t code);

}  // namespace kelvbook
