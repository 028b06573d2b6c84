#include "proof/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "pcl/crc32.h"

namespace tessel::pcl {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put_u32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(Bytes& out, std::string_view type, const Bytes& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_u32(out, crc32(body));
}

bool black_and_white(const Canvas& canvas) {
  return std::all_of(canvas.grey.begin(), canvas.grey.end(),
                     [](std::uint8_t v) { return v == 0 || v == 255; });
}

// Each row starts with filter type 0 (none).
Bytes raw_rows(const Canvas& canvas, bool one_bit) {
  Bytes raw;
  for (int y = 0; y < canvas.height; ++y) {
    raw.push_back(0);
    const std::uint8_t* row = &canvas.grey[static_cast<std::size_t>(y) *
                                           static_cast<std::size_t>(canvas.width)];
    if (!one_bit) {
      raw.insert(raw.end(), row, row + canvas.width);
      continue;
    }
    for (int x = 0; x < canvas.width; x += 8) {
      std::uint8_t packed = 0;
      for (int bit = 0; bit < 8 && x + bit < canvas.width; ++bit)
        if (row[x + bit] != 0) packed |= static_cast<std::uint8_t>(0x80 >> bit);
      raw.push_back(packed);
    }
  }
  return raw;
}

Bytes deflate(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("zlib could not compress the picture");
  out.resize(size);
  return out;
}

}  // namespace

void write_png(const std::string& path, const Canvas& canvas) {
  const bool one_bit = black_and_white(canvas);
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put_u32(header, static_cast<std::uint32_t>(canvas.width));
  put_u32(header, static_cast<std::uint32_t>(canvas.height));
  header.insert(header.end(), {static_cast<std::uint8_t>(one_bit ? 1 : 8), 0, 0, 0, 0});
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", deflate(raw_rows(canvas, one_bit)));
  put_chunk(png, "IEND", {});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace tessel::pcl
