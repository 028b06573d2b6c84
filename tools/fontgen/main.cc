// Writes the sixteen soft font files the program downloads: 1font.2cl to
// 8font.2cl and the thin 1fons.2cl to 8fons.2cl.
//
//   tessel_fontgen SOURCE.ttf OUTPUT_DIRECTORY

#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <string>

#include "fontgen/fitter.h"
#include "fontgen/pcl_writer.h"
#include "fontgen/renderer.h"
#include "pcl/cp437.h"
#include "pcl/font_size.h"

namespace {

using namespace tessel::pcl;

// The normal variant may be condensed to four fifths; more would make the
// letters hard to tell apart, and the spare height then gives the lines air.
// Where height is the limit (the smallest sizes) it may be widened a little
// into the spare width, which reads better than letter-spaced type. The thin
// variant may be condensed further, and its stems are thinned to one dot.
ShapeLimits shape_for(bool thin) {
  if (thin) return {0.7, 1.1, true};
  return {0.8, 1.3, false};
}

std::map<int, GlyphImage> all_glyphs(const FaceRenderer& face, const FontPlan& plan) {
  std::map<int, GlyphImage> glyphs;
  for (int code = 0; code <= 255; ++code)
    if (needs_glyph(code)) glyphs[code] = fit_glyph(face, plan, code);
  return glyphs;
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void make_font(const FaceRenderer& face, int digit, bool thin, const std::string& dir) {
  const FontPlan plan = plan_font(face, cell_limits(digit, thin), shape_for(thin));
  const Bytes bytes = write_soft_font(plan, all_glyphs(face, plan));
  const std::string name = font_file_name(digit, thin);
  write_file(dir + "/" + name, bytes);
  std::printf("%s: cell %dx%d dots, baseline %d, %dx%d pixels per em, %zu bytes\n",
              name.c_str(), plan.cell.cell_width, plan.cell.cell_height, plan.baseline,
              plan.style.x_ppem, plan.style.y_ppem, bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tessel_fontgen SOURCE.ttf OUTPUT_DIRECTORY\n");
    return 2;
  }
  try {
    const FaceRenderer face(argv[1]);
    for (int digit = kFirstDigit; digit <= kLastDigit; ++digit)
      for (bool thin : {false, true}) make_font(face, digit, thin, argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tessel_fontgen: %s\n", error.what());
    return 1;
  }
  return 0;
}
