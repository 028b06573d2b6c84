#include "render/png_encoder.h"

#include <cairo.h>
#include <png.h>

#include <string>

#include "render/render_error.h"

namespace tessel::render {
namespace {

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

// libpng reports errors by a long jump; nothing here has a destructor.
bool encode(png_structp png, png_infop info, cairo_surface_t* surface, Destination* destination) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const bool one_bit = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A1;
  unsigned char* data = cairo_image_surface_get_data(surface);
  png_set_write_fn(png, destination, write_data, flush_data);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               one_bit ? 1 : 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Pages of text are mostly paper: a light compression does nearly as
  // well as a thorough one in a fraction of the time.
  png_set_filter(png, 0, one_bit ? PNG_FILTER_NONE : PNG_FILTER_UP);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  // cairo packs A1 pixels from the low bit of each byte on this byte order.
  if (one_bit && cairo_image_surface_get_stride(surface) > 0) {
    const unsigned probe = 1;
    if (*reinterpret_cast<const unsigned char*>(&probe) == 1) png_set_packswap(png);
  }
  for (int y = 0; y < height; ++y) png_write_row(png, data + static_cast<std::ptrdiff_t>(y) * stride);
  png_write_end(png, info);
  return true;
}

}  // namespace

void encode_png(cairo_surface_t* surface, ByteWriter& out, const char* name) {
  cairo_surface_flush(surface);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw RenderError("out of memory for " + std::string(name));
  }
  Destination destination{&out, false};
  bool done = encode(png, info, surface, &destination);
  png_destroy_write_struct(&png, &info);
  if (!done) throw RenderError("cannot write " + std::string(name));
}

}  // namespace tessel::render
