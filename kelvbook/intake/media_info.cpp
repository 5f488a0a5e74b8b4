#include "kelvbook/intake/media_info.h"

#include <MediaInfoDLL/MediaInfoDLL_Static.h>
#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <mutex>

#include "kelvbook/document/cp1252.h"
#include "kelvbook/intake/technical_codes.h"

namespace kelvbook {

namespace {

// The library turns 8-bit names and values through the C library's character type: it
// must be UTF-8 for names outside ASCII to open and for values to come back as UTF-8.
void prepare_library() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    // Without the legacy names the codec parameters answer empty.
    MediaInfoA_Option(nullptr, "Legacy", "1");
  });
}

class media_handle {
 public:
  media_handle() : h_(MediaInfoA_New()) {}
  ~media_handle() {
    if (h_) {
      MediaInfoA_Close(h_);
      MediaInfoA_Delete(h_);
    }
  }
  media_handle(const media_handle&) = delete;
  media_handle& operator=(const media_handle&) = delete;

  bool open(const std::filesystem::path& file) { return h_ && MediaInfoA_Open(h_, file.c_str()) != 0; }
  std::string get(stream_kind kind, int number, std::string_view parameter) {
    if (!h_ || number < 0) return {};
    const std::string p(parameter);
    const char* v = MediaInfoA_Get(h_, static_cast<MediaInfo_stream_C>(kind), static_cast<std::size_t>(number),
                                   p.c_str(), MediaInfo_Info_Text, MediaInfo_Info_Name);
    return v ? utf8_to_cp1252(v) : std::string();
  }

 private:
  void* h_;
};

}  // namespace

std::string utf8_to_cp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(cp1252_from_unicode(c));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::vector<techinfo> read_technical_rows(const std::filesystem::path& file) {
  prepare_library();
  media_handle h;
  h.open(file);
  // The library opens any readable file; only a recognised format has technical data.
  if (h.get(stream_kind::general, 0, "Format").empty()) return {};
  return collect_technical_rows(
      [&h](stream_kind kind, int number, std::string_view parameter) { return h.get(kind, number, parameter); });
}

}  // namespace kelvbook
