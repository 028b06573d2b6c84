// Draws a font file so a person can judge it: its glyph chart, a sample
// page at the size digit's tightest layout, and the page's corner enlarged.
//
//   tessel_proof FONTFILE OUTPUT_PREFIX
//
// writes OUTPUT_PREFIX-glyphs.png, OUTPUT_PREFIX-page.png and
// OUTPUT_PREFIX-detail.png. The digit and variant come from the file name.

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

using namespace tessel::softfont;

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CellLimits limits_from_name(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() != 9 || name[0] < '1' || name[0] > '8')
    throw std::runtime_error("cannot tell the size digit from " + name);
  return cell_limits(name[0] - '0', name[4] == 's');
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
    const Canvas page = sample_page(font, limits_from_name(argv[1]));
    write_png(prefix + "-glyphs.png", glyph_chart(font, 4));
    write_png(prefix + "-page.png", page);
    write_png(prefix + "-detail.png", enlarge_corner(page, 900, 500, 2));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tessel_proof: %s\n", error.what());
    return 1;
  }
  return 0;
}
