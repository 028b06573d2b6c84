#include "proof/sample_text.h"

#include <cstddef>
#include <sstream>

namespace tessel::softfont {
namespace {

// Code page 437 bytes written as octal escapes: 0x82 e acute, 0x87 c cedilla,
// 0x81 u diaeresis, 0xA4 n tilde, 0x8F A ring, 0xE1 sharp s, 0xF8 degree,
// 0xF1 plus-minus, 0xAB one half, 0xE3 pi, 0xE6 micro, 0xFE the ESC mark,
// 0xC9 to 0xBC the double box lines.
const char* const kParagraphs[] = {
    "Small type on a laser printer stays readable when every stem falls on "
    "whole dots. These pages show the font at the size the program picks for "
    "the most lines it serves, so nothing may touch the line below.",
    "Accents: caf\202, fa\207ade, M\201ller, se\244or, \217ngstr\224m, "
    "Stra\341e, na\213ve. Figures: 0123456789, 20\370C \361 0.5, \253 cup, "
    "\343 = 3.14159, 5 \346m. Escape marks: \376[1m.",
    "int main(int argc, char** argv) { return argc > 1 ? run(argv[1]) : 0; }",
    "if (total != sum(a[i] * b[i] for i in range(n))): raise ValueError(\"x\")",
    "\311\315\315\315\315\315\315\315\315\315\313\315\315\315\315\315\315\315\315\273",
    "\272 Item    \272 Amount \272",
    "\314\315\315\315\315\315\315\315\315\315\316\315\315\315\315\315\315\315\315\271",
    "\272 Paper   \272  12.50 \272",
    "\272 Toner   \272  89.90 \272",
    "\310\315\315\315\315\315\315\315\315\315\312\315\315\315\315\315\315\315\315\274",
    "The quick brown fox jumps over the lazy dog. THE QUICK BROWN FOX JUMPS "
    "OVER THE LAZY DOG. il1| O0 rn m cl d {}[]() ;: ,. '\" `~ @#$%^&*_+-=<>?/\\",
};

// Breaks a paragraph at blanks into rows of at most `width` characters.
void wrap(const std::string& text, int width, std::vector<std::string>& rows) {
  std::istringstream words(text);
  std::string word, row;
  while (words >> word) {
    const std::size_t limit = static_cast<std::size_t>(width);
    if (!row.empty() && row.size() + 1 + word.size() > limit) {
      rows.push_back(row);
      row.clear();
    }
    if (!row.empty()) row += ' ';
    row += word.substr(0, limit);
  }
  rows.push_back(row);
}

}  // namespace

std::vector<std::string> sample_rows(int count, int width) {
  std::vector<std::string> rows;
  while (static_cast<int>(rows.size()) < count)
    for (const char* paragraph : kParagraphs) {
      const std::string text = paragraph;
      // Table rows keep their inner blanks; prose is wrapped.
      if (text.find('\272') != std::string::npos || text.size() <= static_cast<std::size_t>(width))
        rows.push_back(text.substr(0, static_cast<std::size_t>(width)));
      else
        wrap(text, width, rows);
    }
  rows.resize(static_cast<std::size_t>(count));
  return rows;
}

}  // namespace tessel::softfont
