// The element-per-line convention shared by the list file, the settings files and the
// language files: splitting one line into its tag and value, and cutting a file's bytes
// into lines (split at LF, a CR before it dropped, each line read up to a length limit
// with the rest of an over-long line discarded so the following lines stay aligned).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvbook {

// Characters of a line that readers take at most.
inline constexpr std::size_t line_limit_default = 9998;  // lists, languages, most settings
inline constexpr std::size_t line_limit_short = 998;     // drawGrid.xml, window.xml

// Removes from `rest` everything up to and including the first ">" and returns the tag:
// the text between the first "<" and that ">" (everything before ">" when there is no
// "<"; empty when there is no ">").
std::string xml_line_tag(std::string& rest);

// The part of `rest` before the first "</" + tag + ">"; empty when that is missing.
std::string xml_line_value(const std::string& rest, const std::string& tag);

// Splits one line (without its line end) into tag and value. Never fails; no trimming.
void parse_xml_line(const std::string& line, std::string& tag, std::string& value);

// The same split without copies; the views point into `line`.
void parse_xml_line_view(std::string_view line, std::string_view& tag, std::string_view& value);

// Cuts a buffer into lines. The views point into the buffer, which must outlive them.
class text_lines {
public:
    explicit text_lines(std::string_view data, std::size_t limit = line_limit_default)
        : data_(data), limit_(limit) {}

    // The next line without its line end; false at the end of the data. A final line
    // without a line end counts as a line; an empty buffer has none.
    bool next(std::string_view& line);

    // 1-based number of the line last returned by next().
    std::size_t line_number() const { return line_number_; }
    // True when the line last returned was cut at the limit.
    bool last_was_cut() const { return last_cut_; }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t limit_;
    std::size_t line_number_ = 0;
    bool last_cut_ = false;
};

// Reads a whole file into `bytes`. False (with a reason in `error`) when it cannot be
// opened or read. Paths are in the file system's encoding (UTF-8).
bool read_whole_file(const std::string& path, std::string& bytes, std::string& error);

}  // namespace kelvbook
