// List Maker Pro databases for the import's tests and benchmarks, written with the Jet 4
// writer: the series table and the episode-file table with the columns the import reads.
#pragma once

#include <string>
#include <vector>

#include "jet4_writer.h"

namespace kelvbook::testing {

// TablaAnimes: Id, Nombre, Tipo, Num_Eps, Dub_Lang, Sub_Lang, Genero, SubGenero,
// Fan_Name, Comments (memo).
std::vector<jet_column> listmaker_series_columns();

// TablaFicheros, sixteen columns: 0 Cod, 1 Cod_Anime, 2 Nombre, 3 Carpeta, 4 Tamaño
// (double), 5 Duracion, 6 Formato, 7 Video, 8 Audio, 9 Resolucion, 10 Fps, 11 Canales,
// 12 Idioma, 13 Notas, 14 Bitrate (long), 15 Codec.
std::vector<jet_column> listmaker_file_columns();

// One series (key 7, "Shônen Knuckle!") with one file row that fills every column.
std::vector<jet_table> listmaker_example();

// `series` series of `files` file rows each.
std::vector<jet_table> listmaker_generated(int series, int files);

}  // namespace kelvbook::testing
