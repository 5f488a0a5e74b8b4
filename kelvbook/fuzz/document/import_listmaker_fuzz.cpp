// The List Maker Pro import on any series and file rows: the input bytes build the two
// tables (column names from the ones the import knows and others, cells null or any bytes);
// the import must not crash, and what it writes must open as a list holding exactly the
// series it reports, with as many files as it lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kelvbook/document/import_catalog.h"
#include "kelvbook/document/import_listmaker.h"
#include "kelvbook/document/list_file.h"

namespace {

class bytes_in {
 public:
  bytes_in(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string text(std::size_t n) {
    n = std::min(n, size_ - std::min(pos_, size_));
    std::string s(reinterpret_cast<const char*>(data_) + pos_, n);
    pos_ += n;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

const char* const series_names[] = {"Id",     "Nombre",    "Tipo",     "Num_Eps",  "Dub_Lang", "Sub_Lang",
                                    "Genero", "SubGenero", "Fan_Name", "Comments", "nombre",   "Otra"};
const char* const file_names[] = {"Cod",   "Cod_Anime", "Nombre", "Carpeta", "Tama\xF1o", "Formato", "Duracion",
                                  "Video", "Audio",     "Fps",    "Otra",    "Tamano",    "Codec"};

kelvbook::import_table table(bytes_in& in, const char* name, const char* const* names, std::size_t name_count,
                             std::size_t max_columns) {
  kelvbook::import_table t;
  t.name = name;
  const std::size_t columns = 1 + in.byte() % max_columns;
  for (std::size_t i = 0; i < columns; ++i) t.columns.push_back(names[in.byte() % name_count]);
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvbook;
  bytes_in in(data, size);
  const std::uint8_t shape = in.byte();
  import_table series = table(in, "TablaAnimes", series_names, std::size(series_names), 14);
  import_table files = table(in, "TablaFicheros", file_names, std::size(file_names), 20);
  while (!in.empty()) {
    import_table& t = (in.byte() & 1) ? files : series;
    auto& row = t.rows.emplace_back();
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
      const std::uint8_t k = in.byte();
      if (k == 0)
        row.emplace_back(std::nullopt);
      else if (k < 4)  // a short key, so that file rows meet their series
        row.emplace_back(std::string(1, static_cast<char>('0' + k)));
      else
        row.emplace_back(in.text(k - 4));
    }
  }
  import_memory_catalog catalog;
  if (!(shape & 1)) catalog.add(series);
  if (!(shape & 2)) catalog.add(files);
  const list_date today{1, 2, 2025};
  listmaker_import_host host;
  std::string text;
  const listmaker_import_result r = import_listmaker_text(catalog, today, host, text);
  if (!r.ok()) {
    if (!text.empty()) std::abort();  // nothing is written when the import stops
    return 0;
  }
  series_list list;
  std::vector<std::string> groups;
  list_read_host reader;
  const list_read_result read = read_list_bytes(text, "fuzz.ostrig", list, groups, reader, today);
  if (!read.ok() || list.size() != static_cast<std::size_t>(r.series)) std::abort();
  for (const object& s : list)
    if (s.get_files().size() != static_cast<std::size_t>(s.get_listed())) std::abort();
  return 0;
}
