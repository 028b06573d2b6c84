#ifndef TESSEL_RENDER_PNG_WRITER_H
#define TESSEL_RENDER_PNG_WRITER_H

#include <cstdint>
#include <string>
#include <unordered_map>

#include "render/output_files.h"
#include "render/page.h"
#include "render/paper.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace tessel::render {

// Draws each page into a grayscale picture with cairo and writes it as a PNG
// file of its own, named by putting the page number in place of the "%d" of
// the name pattern. At 300 dpi every glyph dot is one pixel.
class PngWriter final : public PageSink {
 public:
  PngWriter(OutputFiles& files, std::string name_pattern, const Paper& paper, int dpi);
  ~PngWriter() override;
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  void page(Page& page) override;
  void settle() override {}
  void finish() override {}

  // The name of page n's file.
  std::string file_name(int page_number) const;

 private:
  cairo_surface_t* glyph_surface(const Glyph& glyph);
  void mask_glyph(cairo_t* cr, const Glyph& glyph, int x, int y);

  OutputFiles& files_;
  std::string pattern_;
  Paper paper_;
  int dpi_;
  std::unordered_map<std::uint64_t, cairo_surface_t*> glyphs_;  // by glyph serial
};

}  // namespace tessel::render

#endif
