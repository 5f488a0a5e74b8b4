/*
 * Maps technical row ids to their stream, library parameter and label, and builds the rows of a
 * file in rising id order. Fixed ids are looked up in one table; audio and text ids are split
 * arithmetically into a stream index and an offset, which is then sought in a small table for that
 * kind. The source, label and grid functions share these lookups, while collect_technical_rows
 * walks the same tables with a reader supplied by the caller. A change to a table or base thus
 * affects both collecting and display.
 */
#include "kelvbook/intake/technical_codes.h"

#include <array>

#include "kelvbook/document/number_text.h"

namespace kelvbook {

namespace {

struct fixed_row {
  int id;
  stream_kind kind;
  const char* parameter;
  const char* label;
};

// The first four entries must stay at the positions equal to their ids, because
// collect_technical_rows indexes them by id. The video entries are read in this order, so it is
// also their row order.
constexpr std::array<fixed_row, 10> fixed_rows = {{
    {0, stream_kind::general, "PlayTime/String1", "Play Time:"},
    {1, stream_kind::general, "VideoCount", "Video Streams:"},
    {2, stream_kind::general, "AudioCount", "Audio Streams:"},
    {3, stream_kind::general, "TextCount", "Text Streams:"},
    {11, stream_kind::video, "Codec/String", "Codec:"},
    {12, stream_kind::video, "Width", "Width:"},
    {13, stream_kind::video, "Height", "Height:"},
    {14, stream_kind::video, "AspectRatio/String", "Aspect Ratio:"},
    {15, stream_kind::video, "FrameRate/String", "Frame Rate:"},
    {16, stream_kind::video, "BitRate/String", "Bit Rate:"},
}};

struct stream_row {
  int offset;  // id - header id
  const char* parameter;
  const char* label;
};

constexpr std::array<stream_row, 4> audio_rows = {{
    {1, "Codec/String", "Codec:"},
    {2, "SamplingRate/String", "Sampling Rate:"},
    {3, "Channels", "Channels:"},
    {4, "Language", "Language:"},
}};

constexpr std::array<stream_row, 2> text_rows = {{
    {1, "Language", "Language:"},
    {2, "Title", "Title:"},
}};

constexpr int audio_base = 20;
constexpr int text_base = 100;

// Stream index and row offset of an id within the audio or the text block.
struct block_place {
  stream_kind kind;
  int stream;
  int offset;
};

// Id 43 gives (43 - 20) / 10 = 2 and offset 3, the channels of audio stream 2. Audio covers 20 to
// 99 and text 100 to 199. An offset may have no row, as in 97, so callers still have to look it
// up.
std::optional<block_place> place_of(int id) {
  if (id >= audio_base && id < audio_base + 10 * max_audio_streams)
    return block_place{stream_kind::audio, (id - audio_base) / 10, (id - audio_base) % 10};
  if (id >= text_base && id < text_base + 10 * labelled_text_streams)
    return block_place{stream_kind::text, (id - text_base) / 10, (id - text_base) % 10};
  return std::nullopt;
}

// The pointer refers into a constant table and stays valid; null means the offset is a header or
// unused.
template <std::size_t N>
const stream_row* find_offset(const std::array<stream_row, N>& rows, int offset) {
  for (const auto& r : rows)
    if (r.offset == offset) return &r;
  return nullptr;
}

const stream_row* block_row(const block_place& p) {
  return p.kind == stream_kind::audio ? find_offset(audio_rows, p.offset) : find_offset(text_rows, p.offset);
}

// Text that is no number, or a negative one, counts as no streams.
int stream_count(const std::string& text, int limit) {
  std::optional<int> n = text_to_int(text);
  if (!n || *n < 0) return 0;
  return *n < limit ? *n : limit;
}

}  // namespace

bool is_technical_header(int id) {
  if (id == 10) return true;
  std::optional<block_place> p = place_of(id);
  return p && p->offset == 0;
}

std::optional<technical_source> technical_source_of(int id) {
  for (const auto& r : fixed_rows)
    if (r.id == id) return technical_source{r.kind, 0, r.parameter};
  // Header ids fall through to nothing, since neither stream table has an offset 0.
  if (std::optional<block_place> p = place_of(id))
    if (const stream_row* r = block_row(*p)) return technical_source{p->kind, p->stream, r->parameter};
  return std::nullopt;
}

std::string technical_label(int id) {
  for (const auto& r : fixed_rows)
    if (r.id == id) return r.label;
  if (std::optional<block_place> p = place_of(id))
    if (const stream_row* r = block_row(*p)) return r->label;
  return {};
}

technical_cells technical_grid_cells(const techinfo& row) {
  // Must come before the label test, which would turn a header into empty cells.
  if (is_technical_header(row.id)) return {row.value, {}, true};
  std::string label = technical_label(row.id);
  if (label.empty()) return {};
  return {std::move(label), row.value, false};
}

std::vector<techinfo> collect_technical_rows(const technical_value_reader& read) {
  std::vector<techinfo> rows;
  auto general = [&](int id) {
    return read(stream_kind::general, 0, fixed_rows[static_cast<std::size_t>(id)].parameter);
  };

  std::string play_time = general(0);
  if (!play_time.empty()) rows.push_back({0, play_time});
  std::string video_count = general(1);
  std::string audio_count = general(2);
  std::string text_count = general(3);
  // The counts are added even when empty, unlike the other values read from the library.
  rows.push_back({1, video_count});
  rows.push_back({2, audio_count});
  rows.push_back({3, text_count});

  // Compares the text itself, so an empty count or "2" adds no video block.
  if (video_count == "1") {
    rows.push_back({10, "Video"});
    for (const auto& r : fixed_rows) {
      if (r.kind != stream_kind::video) continue;
      std::string v = read(stream_kind::video, 0, r.parameter);
      if (!v.empty()) rows.push_back({r.id, std::move(v)});
    }
  }

  // A count of "2" gives the headers 20 and 30. A header is added even if none of its stream's
  // values is present.
  int audio_streams = stream_count(audio_count, max_audio_streams);
  for (int j = 0; j < audio_streams; ++j) {
    int head = audio_base + 10 * j;
    rows.push_back({head, "Audio [" + std::to_string(j) + "]"});
    for (const auto& r : audio_rows) {
      std::string v = read(stream_kind::audio, j, r.parameter);
      if (!v.empty()) rows.push_back({head + r.offset, std::move(v)});
    }
  }

  // From the eleventh stream on, ids start at 200: the rows are still collected, but the lookups
  // above do not recognise them and the grid cells come out empty.
  int text_streams = stream_count(text_count, max_text_streams);
  for (int k = 0; k < text_streams; ++k) {
    int head = text_base + 10 * k;
    rows.push_back({head, "Text [" + std::to_string(k) + "]"});
    for (const auto& r : text_rows) {
      std::string v = read(stream_kind::text, k, r.parameter);
      if (!v.empty()) rows.push_back({head + r.offset, std::move(v)});
    }
  }
  return rows;
}

}  // namespace kelvbook
