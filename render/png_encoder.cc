#include "render/png_encoder.h"

#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "render/render_error.h"

namespace tessel::render {
namespace {

// Measured on 300-dpi pages of text against optipng -o2: with no row
// filter, level 8 comes within 1% of its size (level 7 falls 6% short), and
// for one bit a pixel the filtered strategy gains a little more.
constexpr int kCompressionLevel = 8;

struct Destination {
  ByteWriter* out;
  bool failed;
};

void write_data(png_structp png, png_bytep data, png_size_t length) {
  auto* destination = static_cast<Destination*>(png_get_io_ptr(png));
  try {
    destination->out->write(std::string_view(reinterpret_cast<const char*>(data), length));
  } catch (const RenderError&) {
    destination->failed = true;
    png_error(png, "write failed");
  }
}

void flush_data(png_structp) {}

// The surface's pixel rows, and how PNG is to take them.
struct Picture {
  int width = 0;
  int height = 0;
  int stride = 0;
  const unsigned char* data = nullptr;
  bool one_bit = false;   // rows are packed bits
  bool cairo_bits = false;  // ... in cairo's order, from the low bit on this machine
};

// An A8 picture whose every pixel is paper or full ink.
bool black_and_white(const Picture& picture) {
  for (int y = 0; y < picture.height; ++y) {
    const unsigned char* row = picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride;
    if (!std::all_of(row, row + picture.width, [](unsigned char v) { return v == 0 || v == 255; }))
      return false;
  }
  return true;
}

// One A8 row of black and white as PNG's one-bit row, most significant bit
// first, 1 for white.
void pack_row(const unsigned char* row, int width, std::vector<unsigned char>& packed) {
  std::fill(packed.begin(), packed.end(), 0);
  for (int x = 0; x < width; ++x)
    if (row[x]) packed[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
}

png_uint_32 dots_per_metre(int dpi) { return static_cast<png_uint_32>(std::lround(dpi / 0.0254)); }

// libpng reports errors by a long jump: nothing with a destructor may live
// in this frame, so the row buffer is the caller's.
bool encode(png_structp png, png_infop info, const Picture& picture, int dpi,
            Destination* destination, std::vector<unsigned char>& packed) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, destination, write_data, flush_data);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), picture.one_bit ? 1 : 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, dots_per_metre(dpi), dots_per_metre(dpi), PNG_RESOLUTION_METER);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, kCompressionLevel);
  if (picture.one_bit) png_set_compression_strategy(png, Z_FILTERED);
  png_write_info(png, info);
  if (picture.cairo_bits) {
    const unsigned probe = 1;
    if (*reinterpret_cast<const unsigned char*>(&probe) == 1) png_set_packswap(png);
  }
  const bool repack = picture.one_bit && !picture.cairo_bits;
  for (int y = 0; y < picture.height; ++y) {
    const unsigned char* row = picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride;
    if (repack) {
      pack_row(row, picture.width, packed);
      row = packed.data();
    }
    png_write_row(png, const_cast<png_bytep>(row));
  }
  png_write_end(png, info);
  return true;
}

void write_picture(const Picture& picture, int dpi, ByteWriter& out, const char* name) {
  std::vector<unsigned char> packed(static_cast<std::size_t>(picture.width + 7) / 8);

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw RenderError("out of memory for " + std::string(name));
  }
  Destination destination{&out, false};
  bool done = encode(png, info, picture, dpi, &destination, packed);
  png_destroy_write_struct(&png, &info);
  if (!done) throw RenderError("cannot write " + std::string(name));
}

}  // namespace

void encode_png(const GrayPicture& gray, int dpi, ByteWriter& out, const char* name) {
  Picture picture;
  picture.width = gray.width;
  picture.height = gray.height;
  picture.stride = gray.stride;
  picture.data = gray.data;
  picture.one_bit = black_and_white(picture);
  write_picture(picture, dpi, out, name);
}

void encode_png(cairo_surface_t* surface, int dpi, ByteWriter& out, const char* name) {
  cairo_surface_flush(surface);
  Picture picture;
  picture.width = cairo_image_surface_get_width(surface);
  picture.height = cairo_image_surface_get_height(surface);
  picture.stride = cairo_image_surface_get_stride(surface);
  picture.data = cairo_image_surface_get_data(surface);
  picture.cairo_bits = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A1;
  picture.one_bit = picture.cairo_bits || black_and_white(picture);
  write_picture(picture, dpi, out, name);
}

}  // namespace tessel::render
