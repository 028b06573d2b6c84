#include "fontgen/fitter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "fontgen/boxdraw.h"
#include "fontgen/glyph_ops.h"
#include "pcl/cp437.h"
#include "pcl/font_format.h"

namespace tessel::pcl {
namespace {

struct InkBounds {
  int ascent = 0;   // rows above the baseline
  int descent = 0;  // rows below it
  int left = 0;     // leftmost and one past the rightmost column
  int right = 0;
};

bool overflows(const InkBounds& ink, const CellLimits& cell) {
  return ink.right - ink.left > cell.cell_width || ink.ascent + ink.descent > cell.cell_height;
}

// The printing ASCII characters, the widest and tallest first: most sizes
// tried are too large, and the bounds only grow, so a size is given up as
// soon as they overflow the cell.
constexpr char kAsciiLargestFirst[] =
    "W@M_|gjy%&mwQ$()[]{}"
    "!\"#'*+,-./0123456789:;<=>?ABCDEFGHIJKLNOPRSTUVXYZ\\^`abcdefhiklnopqrstuvxz~";
static_assert(sizeof kAsciiLargestFirst - 1 == 126 - 33 + 1);

// The ink of the printing ASCII characters; nullopt as soon as it cannot
// fit the cell.
std::optional<InkBounds> measure_ascii(const FaceRenderer& face, const RenderStyle& style,
                                       const CellLimits& cell) {
  InkBounds bounds{0, 0, 1 << 20, -(1 << 20)};
  for (const char* c = kAsciiLargestFirst; *c != '\0'; ++c) {
    const GlyphImage image = face.render(static_cast<char32_t>(*c), style).image;
    if (image.width == 0) continue;
    bounds.ascent = std::max(bounds.ascent, image.top);
    bounds.descent = std::max(bounds.descent, image.height - image.top);
    bounds.left = std::min(bounds.left, image.left);
    bounds.right = std::max(bounds.right, image.left + image.width);
    if (overflows(bounds, cell)) return std::nullopt;
  }
  return bounds;
}

// The baseline with the spare rows shared out, more of them above (for
// accents); none at a value the printer would receive as the forbidden byte.
std::optional<int> choose_baseline(const InkBounds& ink, int cell_height) {
  const int spare = cell_height - ink.ascent - ink.descent;
  if (spare < 0) return std::nullopt;
  const int preferred = ink.ascent + (spare + 1) / 2;
  for (int step = 0; step <= spare; ++step) {
    for (int candidate : {preferred - step, preferred + step}) {
      if (candidate < ink.ascent || candidate > ink.ascent + spare) continue;
      if (candidate != pcl::kForbiddenByte) return candidate;
    }
  }
  return std::nullopt;
}

std::optional<FontPlan> try_size(const FaceRenderer& face, const CellLimits& cell,
                                 const RenderStyle& style, bool light) {
  const std::optional<InkBounds> measured = measure_ascii(face, style, cell);
  if (!measured) return std::nullopt;
  const InkBounds& ink = *measured;
  const std::optional<int> baseline = choose_baseline(ink, cell.cell_height);
  if (!baseline) return std::nullopt;
  FontPlan plan;
  plan.cell = cell;
  plan.style = style;
  plan.baseline = *baseline;
  plan.shift_x = (cell.cell_width - (ink.right - ink.left)) / 2 - ink.left;
  plan.stroke = std::max(1, face.render(U'|', style).image.width);
  // One-dot stems cannot get lighter.
  plan.thin_stems = light && plan.stroke > 1;
  if (plan.thin_stems) --plan.stroke;
  plan.x_height = face.render(U'x', style).image.top;
  return plan;
}

bool fits_cell_height(const GlyphImage& image, const FontPlan& plan) {
  return image.top <= plan.baseline &&
         image.height - image.top <= plan.cell.cell_height - plan.baseline;
}

bool fits_cell(const GlyphImage& image, const FontPlan& plan) {
  return image.width <= plan.cell.cell_width && fits_cell_height(image, plan);
}

// Slides a glyph that fits in width but sticks out at a side into the cell.
GlyphImage place_in_cell(GlyphImage image, const FontPlan& plan) {
  image.left += plan.shift_x;
  image.left = std::clamp(image.left, 0, plan.cell.cell_width - image.width);
  return image;
}

GlyphImage render_to_fit(const FaceRenderer& face, const FontPlan& plan,
                         char32_t code_point) {
  RenderStyle style = plan.style;
  for (;;) {
    GlyphImage image = trim(face.render(code_point, style).image);
    if (plan.thin_stems) image = thin_stems(image);
    if (image.width == 0) return blank_glyph();
    if (fits_cell(image, plan)) return place_in_cell(std::move(image), plan);
    if (image.width > plan.cell.cell_width && fits_cell_height(image, plan))
      --style.x_ppem;
    else {
      --style.y_ppem;
      style.x_ppem = static_cast<int>(std::lround(
          plan.style.x_ppem * static_cast<double>(style.y_ppem) / plan.style.y_ppem));
    }
    if (style.x_ppem < 2 || style.y_ppem < 2)
      throw std::runtime_error("a glyph does not fit even at the smallest size");
  }
}

}  // namespace

FontPlan plan_font(const FaceRenderer& face, const CellLimits& cell,
                   const ShapeLimits& shape) {
  for (int y = 2 * cell.cell_height; y >= 4; --y) {
    const int widest = static_cast<int>(std::floor(y * shape.max_aspect));
    const int narrowest = static_cast<int>(std::ceil(y * shape.min_aspect));
    for (int x = widest; x >= narrowest && x >= 2; --x) {
      std::optional<FontPlan> plan = try_size(face, cell, {x, y}, shape.light);
      if (plan) return *plan;
    }
  }
  throw std::runtime_error("no type size fits the cell");
}

GlyphImage fit_glyph(const FaceRenderer& face, const FontPlan& plan, int code) {
  const CellBox box{plan.cell.cell_width, plan.cell.cell_height, plan.baseline,
                    plan.stroke};
  if (std::optional<GlyphImage> graphic = draw_cell_graphic(code, box))
    return trim(*graphic);
  return render_to_fit(face, plan, cp437_to_unicode(code));
}

}  // namespace tessel::pcl
