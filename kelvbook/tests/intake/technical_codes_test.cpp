// The technical row ids: sources, append order and conditions, grid labels.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "kelvbook/intake/technical_codes.h"

namespace kelvbook {
namespace {

// A stand-in for the media-information library: values by (kind, stream, parameter).
struct fake_media {
  // The kind is stored as an int, so that the tuple can be ordered as a map key.
  std::map<std::tuple<int, int, std::string>, std::string> values;
  std::vector<std::tuple<int, int, std::string>> asked;
  void set(stream_kind k, int n, const std::string& p, const std::string& v) {
    values[{static_cast<int>(k), n, p}] = v;
  }
  // The returned function keeps a pointer to this object, so the object must outlive it and must
  // not be moved in the meantime.
  technical_value_reader reader() {
    return [this](stream_kind k, int n, std::string_view p) {
      std::tuple<int, int, std::string> key{static_cast<int>(k), n, std::string(p)};
      asked.push_back(key);
      auto it = values.find(key);
      // A value that was never set reads as an empty text, and looking it up adds no entry.
      return it == values.end() ? std::string() : it->second;
    };
  }
};

// Keeps the row order, so comparing the ids checks both which rows exist and where they stand.
std::vector<int> ids_of(const std::vector<techinfo>& rows) {
  std::vector<int> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  return ids;
}

// The counts come as texts and need not agree with the streams: six video values, twelve audio
// streams and twelve text streams are filled in whatever the counts say. A row missing from the
// result is therefore missing because of its count or a limit, not for want of a value.
fake_media full_file(const std::string& video, const std::string& audio, const std::string& text) {
  fake_media m;
  using sk = stream_kind;
  m.set(sk::general, 0, "PlayTime/String1", "24mn 10s");
  m.set(sk::general, 0, "VideoCount", video);
  m.set(sk::general, 0, "AudioCount", audio);
  m.set(sk::general, 0, "TextCount", text);
  for (const char* p : {"Codec/String", "Width", "Height", "AspectRatio/String", "FrameRate/String", "BitRate/String"})
    m.set(sk::video, 0, p, std::string("v-") + p);
  // Each value names its own source, as "a1Codec/String" for the codec of audio stream 1, so a
  // mixed-up stream or parameter shows in the row.
  for (int j = 0; j < 12; ++j)
    for (const char* p : {"Codec/String", "SamplingRate/String", "Channels", "Language"})
      m.set(sk::audio, j, p, "a" + std::to_string(j) + p);
  for (int k = 0; k < 12; ++k)
    for (const char* p : {"Language", "Title"}) m.set(sk::text, k, p, "t" + std::to_string(k) + p);
  return m;
}

TEST(TechnicalRows, OneVideoTwoAudioOneTextInTableOrder) {
  fake_media m = full_file("1", "2", "1");
  std::vector<techinfo> rows = collect_technical_rows(m.reader());
  // Audio stream j has its header at 20 + 10 * j and its values in the four ids after it; text
  // stream k has its header at 100 + 10 * k and two values. That makes 4 + 7 + 2 * 5 + 3 = 24
  // rows.
  EXPECT_EQ(ids_of(rows), (std::vector<int>{0,  1,  2,  3,  10, 11, 12, 13, 14, 15,  16,  20,
                                            21, 22, 23, 24, 30, 31, 32, 33, 34, 100, 101, 102}));
  EXPECT_EQ(rows[0].value, "24mn 10s");
  EXPECT_EQ(rows[4].value, "Video");
  EXPECT_EQ(rows[5].value, "v-Codec/String");
  // Index 11 follows the 4 general and 7 video rows; the five rows of the first audio stream put
  // the second header at index 16.
  EXPECT_EQ(rows[11].value, "Audio [0]");
  EXPECT_EQ(rows[16].value, "Audio [1]");
  EXPECT_EQ(rows[17].value, "a1Codec/String");
  EXPECT_EQ(rows[21].value, "Text [0]");
  EXPECT_EQ(rows[23].value, "t0Title");
}

TEST(TechnicalRows, MissingValuesAndCountsFollowTheirRules) {
  fake_media m;  // a file that answers nothing but one audio stream
  // Only the language is set for this stream, so its header 20 is followed directly by 24.
  m.set(stream_kind::general, 0, "AudioCount", "1");
  m.set(stream_kind::audio, 0, "Language", "English");
  std::vector<techinfo> rows = collect_technical_rows(m.reader());
  // no play time; the counts always, even empty; no video block; empty audio values left out
  EXPECT_EQ(ids_of(rows), (std::vector<int>{1, 2, 3, 20, 24}));
  // Index 0 is the video count here, since the play time row is absent.
  EXPECT_EQ(rows[0].value, "");
  EXPECT_EQ(rows[2].value, "");

  for (const char* count : {"2", "0", "", " 1", "1 "}) {  // the video block needs exactly "1"
    // The video values are all present, so only the count can keep the block out. It is compared
    // as text: a space on either side is enough to fail.
    fake_media v = full_file(count, "0", "0");
    std::vector<int> ids = ids_of(collect_technical_rows(v.reader()));
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3})) << "video count '" << count << "'";
  }
}

TEST(TechnicalRows, AudioStreamsBeyondTheEighthNeverTakeTextIds) {
  // Audio ids run from 20 to 94 for eight streams. A ninth would get 20 + 10 * 8 = 100, which is
  // the header of the first text stream.
  fake_media m = full_file("0", "11", "1");
  std::vector<techinfo> rows = collect_technical_rows(m.reader());
  int audio_headers = 0;
  for (const auto& r : rows) {
    if (r.value.rfind("Audio [", 0) == 0) ++audio_headers;
    if (r.id >= 100) {
      EXPECT_EQ(r.value.front(), r.id % 10 == 0 ? 'T' : 't') << r.id;
    }
  }
  EXPECT_EQ(audio_headers, 8);
  // The last row is the title of the only text stream, so the surplus audio streams add nothing
  // after it.
  EXPECT_EQ(rows.back().id, 102);

  // Negative, not a number, and too large for 32 bits: each counts as no streams, while the count
  // rows themselves stay.
  for (const char* lie : {"-3", "abc", "99999999999"}) {  // counts that are no stream counts
    fake_media bad = full_file("0", lie, lie);
    EXPECT_EQ(ids_of(collect_technical_rows(bad.reader())), (std::vector<int>{0, 1, 2, 3})) << lie;
  }
  fake_media many = full_file("0", "0", "2000000");
  // the stand-in answers values for the first twelve text streams only: headers for all
  EXPECT_EQ(collect_technical_rows(many.reader()).size(), 4u + static_cast<std::size_t>(max_text_streams) + 2u * 12u);
}

TEST(TechnicalRows, SourcesAreAskedAsTheTableSays) {
  struct expect_row {
    int id;
    stream_kind kind;
    int stream;
    const char* parameter;
  };
  // Audio and text ids split into stream and parameter: 93 is (93 - 20) / 10 = stream 7 with digit
  // 3, the channels, and 192 is (192 - 100) / 10 = stream 9 with digit 2, the title.
  const expect_row table[] = {
      {0, stream_kind::general, 0, "PlayTime/String1"},
      {1, stream_kind::general, 0, "VideoCount"},
      {2, stream_kind::general, 0, "AudioCount"},
      {3, stream_kind::general, 0, "TextCount"},
      {11, stream_kind::video, 0, "Codec/String"},
      {12, stream_kind::video, 0, "Width"},
      {13, stream_kind::video, 0, "Height"},
      {14, stream_kind::video, 0, "AspectRatio/String"},
      {15, stream_kind::video, 0, "FrameRate/String"},
      {16, stream_kind::video, 0, "BitRate/String"},
      {21, stream_kind::audio, 0, "Codec/String"},
      {32, stream_kind::audio, 1, "SamplingRate/String"},
      {93, stream_kind::audio, 7, "Channels"},
      {94, stream_kind::audio, 7, "Language"},
      {101, stream_kind::text, 0, "Language"},
      {192, stream_kind::text, 9, "Title"},
  };
  for (const auto& e : table) {
    std::optional<technical_source> s = technical_source_of(e.id);
    // Stops the test here, since the next line reads the optional's value.
    ASSERT_TRUE(s) << e.id;
    EXPECT_EQ(*s, (technical_source{e.kind, e.stream, e.parameter})) << e.id;
  }
  // Headers have no source, as their text is not asked from the library. The other ids lie past
  // the last parameter of a block, past the tenth text stream or below zero.
  for (int id : {10, 20, 90, 100, 190, 4, 17, 25, 95, 103, 200, -1}) EXPECT_FALSE(technical_source_of(id)) << id;
}

TEST(TechnicalGrid, LabelsHeadersAndUnknownIds) {
  struct cell_case {
    int id;
    const char* value;
    const char* label;
    const char* shown_value;
    bool bold;
  };
  // A header shows its value as a bold label and leaves the value cell empty; other known rows
  // take a fixed label from their id, even when the value is empty. 200 and -10 are multiples of
  // ten like the headers, but lie outside the named ranges and must stay blank.
  const cell_case cases[] = {
      {0, "1h", "Play Time:", "1h", false},
      {1, "1", "Video Streams:", "1", false},
      {2, "2", "Audio Streams:", "2", false},
      {3, "", "Text Streams:", "", false},
      {10, "Video", "Video", "", true},
      {11, "XVID", "Codec:", "XVID", false},
      {12, "640", "Width:", "640", false},
      {13, "480", "Height:", "480", false},
      {14, "4/3", "Aspect Ratio:", "4/3", false},
      {15, "25 fps", "Frame Rate:", "25 fps", false},
      {16, "1 Mbps", "Bit Rate:", "1 Mbps", false},
      {20, "Audio [0]", "Audio [0]", "", true},
      {91, "AC3", "Codec:", "AC3", false},
      {92, "48 KHz", "Sampling Rate:", "48 KHz", false},
      {83, "2", "Channels:", "2", false},
      {24, "en", "Language:", "en", false},
      {110, "Text [1]", "Text [1]", "", true},
      {191, "de", "Language:", "de", false},
      {102, "Signs", "Title:", "Signs", false},
      // ids the table does not name: both cells empty
      {95, "x", "", "", false},
      {25, "x", "", "", false},
      {103, "x", "", "", false},
      {200, "Text [10]", "", "", false},
      {193, "x", "", "", false},
      {-10, "x", "", "", false},
      {4, "x", "", "", false},
      {17, "x", "", "", false},
  };
  for (const auto& c : cases) {
    // The value goes in even for unknown ids, so the empty cells result from the id alone.
    technical_cells cells = technical_grid_cells({c.id, c.value});
    EXPECT_EQ(cells.label, c.label) << c.id;
    EXPECT_EQ(cells.value, c.shown_value) << c.id;
    EXPECT_EQ(cells.bold, c.bold) << c.id;
  }
}

}  // namespace
}  // namespace kelvbook
