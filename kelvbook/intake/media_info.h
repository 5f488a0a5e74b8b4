#pragma once
// Technical data of a media file through the media-information library.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

// UTF-8 text (as the library answers) to Windows-1252 bytes; characters the code page
// cannot hold, and bytes that are no UTF-8, become '?'.
std::string utf8_to_cp1252(std::string_view utf8);

// The technical rows of a file, in the order of the id table, values in Windows-1252.
// The library answers for any readable file; a file it does not recognise (an empty
// general format, a text file) has no technical rows at all.
std::vector<techinfo> read_technical_rows(const std::filesystem::path& file);

}  // namespace kelvbook
