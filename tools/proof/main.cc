// Draws a font file's glyph chart so a person can judge it: every glyph
// enlarged on the cell the font declares.
//
//   tessel_proof FONTFILE OUTPUT_PREFIX
//
// writes OUTPUT_PREFIX-glyphs.png. Pages printed with the font are drawn
// from real jobs by tessel-render (tools/proof/pictures).

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fontcheck/pcl_reader.h"
#include "proof/pictures.h"
#include "proof/png_writer.h"

namespace {

using namespace tessel::pcl;

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tessel_proof FONTFILE OUTPUT_PREFIX\n");
    return 2;
  }
  try {
    const std::string prefix = argv[2];
    const SoftFont font = read_soft_font(read_file(argv[1]));
    write_png(prefix + "-glyphs.png", glyph_chart(font, 4));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tessel_proof: %s\n", error.what());
    return 1;
  }
  return 0;
}
