#include "render/png_writer.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "render/png_encoder.h"
#include "render/render_error.h"

namespace tessel::render {
namespace {

constexpr int kDeviceDpi = 300;
// The widest and tallest picture cairo draws.
constexpr int kMaxSurfaceSide = 32767;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

int scaled(int dots, int dpi) {
  return static_cast<int>(std::lround(static_cast<double>(dots) * dpi / kDeviceDpi));
}

}  // namespace

PngWriter::PngWriter(OutputFiles& files, std::string name_pattern, const Paper& paper, int dpi)
    : files_(files), pattern_(std::move(name_pattern)), paper_(paper), dpi_(dpi) {}

PngWriter::~PngWriter() {
  for (auto& [serial, surface] : glyphs_) cairo_surface_destroy(surface);
}

std::string PngWriter::file_name(int page_number) const {
  std::string name = pattern_;
  std::string::size_type at = name.find("%d");
  return name.replace(at, 2, std::to_string(page_number));
}

// A glyph as an 8-bit mask, ink 255.
cairo_surface_t* PngWriter::glyph_surface(const Glyph& glyph) {
  auto found = glyphs_.find(glyph.serial);
  if (found != glyphs_.end()) return found->second;
  if (glyph.width > kMaxSurfaceSide || glyph.height > kMaxSurfaceSide)
    throw stream_error("a character of " + std::to_string(glyph.width) + " x " +
                           std::to_string(glyph.height) + " dots, too large for a picture,",
                       glyph.offset);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, glyph.width, glyph.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    throw RenderError(std::string("cairo: ") + cairo_status_to_string(status));
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < glyph.height; ++y)
    for (int x = 0; x < glyph.width; ++x)
      data[y * stride + x] = glyph.ink(x, y) ? 255 : 0;
  cairo_surface_mark_dirty(surface);
  glyphs_.emplace(glyph.serial, surface);
  return surface;
}

// Takes the glyph's ink away with its top left corner at (x, y) dots. At a
// whole multiple of the printer's resolution each dot stays a sharp square
// of pixels.
void PngWriter::mask_glyph(cairo_t* cr, const Glyph& glyph, int x, int y) {
  cairo_pattern_t* mask = cairo_pattern_create_for_surface(glyph_surface(glyph));
  cairo_matrix_t matrix;
  cairo_matrix_init_translate(&matrix, -x, -y);
  cairo_pattern_set_matrix(mask, &matrix);
  if (dpi_ % kDeviceDpi == 0) cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
}

// An alpha surface's values are written out as gray levels: the paper is
// white (all alpha) and ink takes it away. At the printer's resolution a dot
// is ink or paper, and a picture of one bit per pixel is much faster to
// draw; at a whole multiple of it each dot becomes a square of pixels, still
// black and white; other resolutions get shades of gray.
void PngWriter::page(Page& page) {
  cairo_format_t format = dpi_ == kDeviceDpi ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_A8;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> canvas(cairo_image_surface_create(
      format, scaled(paper_.width, dpi_), scaled(paper_.height, dpi_)));
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(canvas.get()));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
  cairo_paint(cr.get());
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_DEST_OUT);
  double scale = static_cast<double>(dpi_) / kDeviceDpi;
  cairo_scale(cr.get(), scale, scale);
  for (const Mark& mark : page.marks) {
    const Glyph& glyph = *mark.glyph;
    if (!glyph.has_ink) continue;
    mask_glyph(cr.get(), glyph, to_dot(mark.x) + glyph.left, to_dot(mark.y) - glyph.top);
  }
  cairo_surface_flush(canvas.get());
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
    throw RenderError(std::string("cairo: ") + cairo_status_to_string(cairo_status(cr.get())));
  std::string name = file_name(page.number);
  encode_png(canvas.get(), dpi_, files_.open(name), name.c_str());
}

}  // namespace tessel::render
