#ifndef TESSEL_TOOLS_FONTGEN_RENDERER_H
#define TESSEL_TOOLS_FONTGEN_RENDERER_H

#include <string>

#include "pcl/glyph.h"

namespace tessel::pcl {

// How a glyph is scaled: FreeType pixel sizes; a smaller x size condenses.
struct RenderStyle {
  int x_ppem = 0;
  int y_ppem = 0;
};

struct RenderedGlyph {
  GlyphImage image;  // left/top relative to the pen on the baseline
  int advance = 0;   // hinted advance width in pixels
};

// One outline font, rendered hinted and one bit deep, the way it will print.
class FaceRenderer {
 public:
  // Throws std::runtime_error when FreeType cannot open the font.
  explicit FaceRenderer(const std::string& font_path);
  ~FaceRenderer();
  FaceRenderer(const FaceRenderer&) = delete;
  FaceRenderer& operator=(const FaceRenderer&) = delete;

  bool has_glyph(char32_t code_point) const;
  // Throws std::runtime_error when FreeType fails on the glyph.
  RenderedGlyph render(char32_t code_point, const RenderStyle& style) const;

 private:
  struct Handles;
  Handles* handles_;
};

}  // namespace tessel::pcl

#endif
