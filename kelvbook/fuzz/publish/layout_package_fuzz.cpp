// Any bytes as a layout package must read without a crash, and a package that reads must
// hold only entries that stay below their folders. Inputs whose first byte is 'D' are
// taken as decoded description lines, so that the element reader is reached often.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "kelvbook/publish/layout_package.h"

namespace {

std::string base64(std::string_view in) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8 |
                 static_cast<unsigned char>(in[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
  }
  if (std::size_t rest = in.size() - i) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16 | (rest == 2 ? static_cast<unsigned char>(in[i + 1]) << 8 : 0);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += rest == 2 ? abc[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool inside(const std::string& entry) {
  const std::string resolved =
      (std::filesystem::path("/base") / kelvbook::slash_entry(entry)).lexically_normal().generic_string();
  return resolved.rfind("/base/", 0) == 0 && resolved.size() > 6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvbook;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  if (!bytes.empty() && bytes.front() == 'D') {
    text = base64(layout_package_header) + "\r\n";
    bytes.remove_prefix(1);
    while (!bytes.empty()) {
      std::size_t cut = bytes.find('\n');
      text += base64(bytes.substr(0, cut)) + "\r\n";
      bytes = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
    }
  } else {
    text.assign(bytes);
  }
  layout_package p = read_layout_package(text, "first.png");
  if (!p) {
    if (p.detail.empty()) std::abort();
    return 0;
  }
  const layout& l = p.record;
  if (!check_layout_entries(l).empty()) std::abort();
  if (l.name.empty() || l.name.find_first_of("/\\") != std::string::npos || l.name == "." || l.name == "..")
    std::abort();
  for (const auto* list : {&l.dirs, &l.files})
    for (const std::string& e : *list)
      if (!inside(e) || e.find('\0') != std::string::npos) std::abort();
  return 0;
}
