/*
 * Builds in-memory tables for tests: one of series and one of files, either as a small fixed
 * example or generated in a chosen size. Both builders take their columns from the two layout
 * functions and fill rows by position, so a change to a layout needs the same change in every row.
 * A file row belongs to a series through its second value, which repeats the first value of the
 * series row.
 */
#include "listmaker_fixtures.h"

namespace kelvbook::testing {

std::vector<jet_column> listmaker_series_columns() {
  return {{"Id", jet_type::long_integer}, {"Nombre", jet_type::text, 100},   {"Tipo", jet_type::text, 20},
          {"Num_Eps", jet_type::integer}, {"Dub_Lang", jet_type::text, 60},  {"Sub_Lang", jet_type::text, 60},
          {"Genero", jet_type::text, 40}, {"SubGenero", jet_type::text, 40}, {"Fan_Name", jet_type::text, 60},
          {"Comments", jet_type::memo}};
}

// Accented letters are written as single-byte hex escapes. Such an escape takes in every hex digit
// that follows, so a letter from a to f right after one would need a split literal.
std::vector<jet_column> listmaker_file_columns() {
  return {
      {"Cod", jet_type::long_integer},    {"Cod_Anime", jet_type::long_integer}, {"Nombre", jet_type::text, 120},
      {"Carpeta", jet_type::text, 200},   {"Tama\xF1o", jet_type::real},         {"Duracion", jet_type::text, 20},
      {"Formato", jet_type::text, 10},    {"Video", jet_type::text, 30},         {"Audio", jet_type::text, 30},
      {"Resolucion", jet_type::text, 20}, {"Fps", jet_type::text, 10},           {"Canales", jet_type::text, 10},
      {"Idioma", jet_type::text, 20},     {"Notas", jet_type::text, 50},         {"Bitrate", jet_type::long_integer},
      {"Codec", jet_type::text, 20}};
}

std::vector<jet_table> listmaker_example() {
  jet_table series{"TablaAnimes", listmaker_series_columns(), {}};
  series.rows.push_back({"7", "Sh\xF4nen Knuckle!", "TV", "26", "Japon\xE9s e Ingl\xE9s", "Espa\xF1ol", "Sh\xF4nen",
                         "Acci\xF3n", "Fansub-X", "Great show.\r\nSecond line"});
  jet_table files{"TablaFicheros", listmaker_file_columns(), {}};
  files.rows.push_back({"1", "7", "Episode 01", "D:\\Anime\\SK", "734003200", "24:10", "avi", "XviD", "MP3", "640x480",
                        "23.976", "2", "Japanese", "first", "1200", "DivX5"});
  return {series, files};
}

// Makes one row per series and series * files file rows; a count of zero or less adds no rows.
std::vector<jet_table> listmaker_generated(int series, int files) {
  jet_table s{"TablaAnimes", listmaker_series_columns(), {}};
  jet_table f{"TablaFicheros", listmaker_file_columns(), {}};
  // Runs on across series, so file numbers stay unique: with 2 series of 3 files, the second
  // series gets 4 to 6.
  int cod = 0;
  for (int i = 1; i <= series; ++i) {
    const std::string id = std::to_string(i);
    // Group names repeat after 50 series: series 50 gets "Group 0", and series 51 shares "Group 1"
    // with the first.
    s.rows.push_back({id, "Series " + id, "TV", std::to_string(files), "Japon\xE9s", "Ingl\xE9s", "Acci\xF3n",
                      "Comedia", "Group " + std::to_string(i % 50), "Comment of series " + id});
    for (int e = 1; e <= files; ++e)
      f.rows.push_back({std::to_string(++cod), id, "Series " + id + " - " + std::to_string(e),
                        "D:\\Anime\\Series " + id, std::to_string(180000000 + e), "24:00", "avi", "XviD", "MP3",
                        "640x480", "23.976", "2", "Japanese", std::nullopt, "1200", "DivX5"});
  }
  return {s, f};
}

}  // namespace kelvbook::testing
