// The meaning of the technical row ids of a file: which stream and which media-information
// parameter a value comes from, the order and conditions under which the intake appends
// the rows, and the labels under which the editor's technical grids show them.
//
// Id scheme: 0 play time; 1 to 3 the stream counts; 10 the video header, 11 to 16 the
// video stream; 20 + 10j the header and 21 + 10j to 24 + 10j the values of audio stream j
// (j = 0 to 7); 100 + 10k the header and 101 + 10k, 102 + 10k the values of text stream k.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

// Stream kinds as the media-information library numbers them.
enum class stream_kind : int { general = 0, video = 1, audio = 2, text = 3 };

// Where the value of a row comes from. Values are asked for as text (information kind 1)
// with the parameter found by its name (search kind 0).
struct technical_source {
  stream_kind kind = stream_kind::general;
  int stream_number = 0;
  std::string parameter;
  friend bool operator==(const technical_source&, const technical_source&) = default;
};

// Audio streams beyond the eighth are left out: their ids would run into the ids of the
// text streams. Text streams have no such limit; the grids label the first ten.
inline constexpr int max_audio_streams = 8;
inline constexpr int labelled_text_streams = 10;
// Bound on the text streams taken from one file, so that a lying count cannot make the
// intake loop for ever.
inline constexpr int max_text_streams = 1000;

// The header ids 10, 20 ... 90 and 100 ... 190, which carry a caption as their value.
bool is_technical_header(int id);

// The source of a row that comes from the library; nothing for the header rows and for
// ids the table does not name.
std::optional<technical_source> technical_source_of(int id);

// The grid label of an id ("Play Time:", "Codec:" ...); empty for the header ids (their
// value is the label) and for ids the table does not name.
std::string technical_label(int id);

// What a technical grid shows for one row: the label cell, the value cell and whether
// the row is drawn bold. Header rows show their value in the label cell, in bold; ids the
// table does not name give two empty cells.
struct technical_cells {
  std::string label;
  std::string value;
  bool bold = false;
};
technical_cells technical_grid_cells(const techinfo& row);

// Asks the library for one value; the empty text when the value is missing.
using technical_value_reader =
    std::function<std::string(stream_kind kind, int stream_number, std::string_view parameter)>;

// The technical rows of one file in the order of the table: the play time when present,
// the three stream counts always, the video block when there is exactly one video stream,
// a header and the present values of every audio and text stream.
std::vector<techinfo> collect_technical_rows(const technical_value_reader& read);

}  // namespace kelvbook
