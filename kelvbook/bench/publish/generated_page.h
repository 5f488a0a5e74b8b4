// The list.js input of a generated list, for the publishing benchmarks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kelvbook/bench/document/generated_list.h"
#include "kelvbook/publish/list_js_writer.h"

namespace kelvbook::bench {

// A generated list of `series` series with `files` episode files each, published with the
// shipped layout's colours, one user and the editor's 34 languages and 40 genres.
struct generated_page {
  series_list list;
  layout chosen;
  std::vector<user> users = {{"nick", "mail@example.org", "http://example.org/", 1}};
  list_js_input in;

  generated_page(std::size_t series, std::size_t files, std::string banner = {});
  generated_page(const generated_page&) = delete;
  generated_page& operator=(const generated_page&) = delete;
};

}  // namespace kelvbook::bench
