#include "kelvbook/document/line_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvbook {

namespace {

// Position of the closing text "</" + tag + ">" in rest, or npos.
std::size_t find_closing(std::string_view rest, std::string_view tag) {
    if (rest.size() < tag.size() + 3) return std::string_view::npos;
    std::size_t from = 0;
    while (true) {
        std::size_t at = rest.find("</", from);
        if (at == std::string_view::npos || rest.size() - at < tag.size() + 3)
            return std::string_view::npos;
        if (rest.compare(at + 2, tag.size(), tag) == 0 && rest[at + 2 + tag.size()] == '>')
            return at;
        from = at + 1;
    }
}

std::string_view tag_of(std::string_view line, std::string_view& rest) {
    std::size_t lt = line.find('<');
    std::size_t gt = line.find('>');
    if (gt == std::string_view::npos) {
        rest = line;
        return {};
    }
    rest = line.substr(gt + 1);
    // 1-based: a = lt + 1 (0 without "<"), b = gt + 1; length b - a - 1.
    std::size_t a = lt == std::string_view::npos ? 0 : lt + 1;
    std::size_t b = gt + 1;
    if (b < a + 2) return {};
    return line.substr(a, b - a - 1);
}

}  // namespace

std::string xml_line_tag(std::string& rest) {
    std::string_view after;
    std::string tag(tag_of(rest, after));
    rest = std::string(after);
    return tag;
}

std::string xml_line_value(const std::string& rest, const std::string& tag) {
    std::size_t at = find_closing(rest, tag);
    if (at == std::string_view::npos) return {};
    return rest.substr(0, at);
}

void parse_xml_line_view(std::string_view line, std::string_view& tag, std::string_view& value) {
    std::string_view rest;
    tag = tag_of(line, rest);
    std::size_t at = find_closing(rest, tag);
    value = at == std::string_view::npos ? std::string_view{} : rest.substr(0, at);
}

void parse_xml_line(const std::string& line, std::string& tag, std::string& value) {
    std::string rest = line;
    tag = xml_line_tag(rest);
    value = xml_line_value(rest, tag);
}

bool text_lines::next(std::string_view& line) {
    if (pos_ >= data_.size()) return false;
    const char* start = data_.data() + pos_;
    std::size_t left = data_.size() - pos_;
    const void* nl = std::memchr(start, '\n', left);
    std::size_t length = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : left;
    pos_ += nl ? length + 1 : length;
    if (length > 0 && start[length - 1] == '\r') --length;
    last_cut_ = length > limit_;
    if (last_cut_) length = limit_;
    line = std::string_view(start, length);
    ++line_number_;
    return true;
}

bool read_whole_file(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = path + " is a folder";
        return false;
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    while (true) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace kelvbook
