// A compressed container record whose one chunk of `chunk` zero bytes really is in its
// stream: a small file that unpacks to far more than it could plausibly hold.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/storage/image_bytes.h"

inline Bytes CompressedBomb(std::uint64_t chunk) {
  const Bytes head = Ints({1, 7, static_cast<std::int32_t>(chunk)});
  const Bytes zeros(1 << 20, 0);
  Bytes record(8, 0);
  z_stream stream{};
  deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  Bytes out(1 << 20);
  const auto put = [&](const std::uint8_t* data, std::size_t n, int flush) {
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(n);
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      record.insert(record.end(), out.data(), out.data() + (out.size() - stream.avail_out));
    } while (stream.avail_out == 0 || (flush == Z_FINISH && stream.avail_in > 0));
  };
  put(head.data(), head.size(), Z_NO_FLUSH);
  for (std::uint64_t left = chunk + 1000; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
    put(zeros.data(), n, Z_NO_FLUSH);
    left -= n;
  }
  put(nullptr, 0, Z_FINISH);
  deflateEnd(&stream);
  const Bytes fields = Ints({static_cast<std::int32_t>(record.size() - 8),
                             static_cast<std::int32_t>(chunk + chunk / 10 + 32)});
  std::copy(fields.begin(), fields.end(), record.begin());
  return record;
}
