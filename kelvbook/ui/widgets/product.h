#pragma once
// The program's caption and the maker's web page, as the windows show them.
namespace kelvbook {

inline constexpr const char* program_caption = "Kelvara v3.0.4";
inline constexpr const char* product_web_page = "http://kelvara.example/";

}  // namespace kelvbook
