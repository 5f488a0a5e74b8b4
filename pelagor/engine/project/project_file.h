// The project file ("*.P3"): a plain chunk container, integers and floats 32-bit
// little-endian, texts NUL-terminated inside their fields (a field holds one byte fewer
// characters than its size).
//
//   1        8 bytes: float clock length; int play mode
//   2        840 bytes: name 0 (256); float key rate 256; music file 260 (126); author 386
//            (225); author web address 611 (225); 16-bit screen-saver id 836; 16-bit variant 838
//   0        older files, in place of 2: name 0 (256); key rate 256; music file 260 (126);
//            author 386 (126); 16-bit screen-saver id 512; 16-bit variant 514
//   3        675 bytes: settings movie 0, preview movie 225, the further text 450 (225 each)
//   10       the scene sequence (a key list image of 1-byte scene slots)
//   11       255 bytes: output file path
//   100 + i  255 bytes: file path of the scene in slot i (i = 0 ... 49)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CChunkContainer;

namespace project_file {

inline constexpr int kOldHeaderChunk = 0;
inline constexpr int kClockChunk = 1;
inline constexpr int kHeaderChunk = 2;
inline constexpr int kMoviesChunk = 3;
inline constexpr int kSequenceChunk = 10;
inline constexpr int kOutputChunk = 11;
inline constexpr int kFirstSceneChunk = 100;

inline constexpr int kClockSize = 8;
inline constexpr int kHeaderSize = 840;
inline constexpr int kMoviesSize = 675;
inline constexpr int kPathSize = 255;

// Chunk 2.
inline constexpr int kNameOffset = 0;
inline constexpr int kNameField = 256;
inline constexpr int kKeyRateOffset = 256;
inline constexpr int kMusicOffset = 260;
inline constexpr int kMusicField = 126;
inline constexpr int kAuthorOffset = 386;
inline constexpr int kAuthorField = 225;
inline constexpr int kUrlOffset = 611;
inline constexpr int kUrlField = 225;
inline constexpr int kSaverIdOffset = 836;
inline constexpr int kVariantOffset = 838;

// Chunk 0 (older files): the author field ends where the screen-saver id begins.
inline constexpr int kOldAuthorField = 126;
inline constexpr int kOldSaverIdOffset = 512;
inline constexpr int kOldVariantOffset = 514;
inline constexpr int kOldHeaderSize = 516;

// Chunk 3.
inline constexpr int kMovieField = 225;
inline constexpr int kSetupMovieOffset = 0;
inline constexpr int kPreviewMovieOffset = 225;
inline constexpr int kExtraTextOffset = 450;

// The descriptive fields of chunk 2 (or chunk 0). Each field is read only as far as it lies
// inside the chunk; what is not there keeps the value it had. A key rate that is not a
// finite number above 0 is not taken.
struct ProjectHeader {
  std::string name;
  float key_rate = 10.0f;
  std::string music_file;
  std::string author;
  std::string author_url;  // chunk 2 only
  int saver_id = 0;
  int variant = 0;
};

// Reads chunk 0 when present, else chunk 2, into header; false (header unchanged) when the
// image has neither.
bool ReadProjectHeader(const CChunkContainer& image, ProjectHeader& header);

// The text of a field: the bytes up to the first NUL, at most field - 1 of them, never past
// the chunk's end (size bytes from data); empty when the field starts past the end.
std::string ReadTextField(const std::uint8_t* data, int size, int offset, int field);

// Writes text into a field of field bytes: at most field - 1 characters and a NUL; the rest
// of the field is zero.
void WriteTextField(std::uint8_t* data, int offset, int field, const std::string& text);

}  // namespace project_file
