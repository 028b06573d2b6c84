/*
 * Checks the box-drawing, shade and block glyphs that draw_cell_graphic rasterizes for a cell by
 * reading the returned images back dot by dot. picture renders a whole glyph as rows of '#' and
 * '.', and edge reduces one side of a glyph to such a string, so the tests compare patterns as
 * text. The optional result is dereferenced for codes expected to be drawn and is checked only for
 * absence on a letter.
 */
#include "fontgen/boxdraw.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tessel::pcl {
namespace {

std::string picture(const GlyphImage& g) {
  std::string text;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) text += g.at(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

// The inked positions along one edge of the cell, as a string.
std::string edge(const GlyphImage& g, char side) {
  std::string marks;
  // U and D walk the width along the top or bottom row; L and R walk the height down the first or
  // last column.
  const bool across = side == 'U' || side == 'D';
  const int length = across ? g.width : g.height;
  for (int i = 0; i < length; ++i) {
    const int x = across ? i : (side == 'L' ? 0 : g.width - 1);
    const int y = across ? (side == 'U' ? 0 : g.height - 1) : i;
    marks += g.at(x, y) ? '#' : '.';
  }
  return marks;
}

TEST(BoxDraw, LinesMeetTheirNeighboursAtEveryEdge) {
  for (const CellBox cell : {CellBox{14, 33, 24, 2}, CellBox{12, 12, 9, 1}}) {
    std::set<std::string> up, down, left, right;
    for (int code = 179; code <= 218; ++code) {
      const GlyphImage g = *draw_cell_graphic(code, cell);
      // Only sides with ink add a pattern, so a set of size 2 means every inked side shows one of
      // just two patterns, and equal sets for opposite sides mean each pattern leaving one way can
      // enter from the other.
      for (auto [side, seen] : {std::pair{'U', &up}, {'D', &down}, {'L', &left}, {'R', &right}})
        if (edge(g, side).find('#') != std::string::npos) seen->insert(edge(g, side));
    }
    // One single and one double line leave each side, and a line leaving
    // the top of one glyph is the line entering the bottom of another.
    EXPECT_EQ(up.size(), 2u);
    EXPECT_EQ(up, down);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(left, right);
  }
}

TEST(BoxDraw, Junctions) {
  const CellBox cell{9, 9, 7, 1};
  const struct {
    int code;
    const char* expected;
  } cases[] = {
      {201,  // double down and right
       "........."
       "........."
       "..#######"
       "..#......"
       "..#......"
       "..#......"
       "..#...###"
       "..#...#.."
       "..#...#.."},
      {206,  // double cross
       "..#...#.."
       "..#...#.."
       "###...###"
       "........."
       "........."
       "........."
       "###...###"
       "..#...#.."
       "..#...#.."},
      {199,  // double vertical, single right
       "..#...#.."
       "..#...#.."
       "..#...#.."
       "..#...#.."
       "..#...###"
       "..#...#.."
       "..#...#.."
       "..#...#.."
       "..#...#.."},
      {209,  // double horizontal, single down
       "........."
       "........."
       "#########"
       "........."
       "........."
       "........."
       "#########"
       "....#...."
       "....#...."},
      {189,  // double up, single left
       "..#...#.."
       "..#...#.."
       "..#...#.."
       "..#...#.."
       "#######.."
       "........."
       "........."
       "........."
       "........."},
  };
  for (const auto& c : cases) {
    std::string expected;
    // Each case is one string of 81 characters; row 2, for example, is the nine characters from
    // offset 18, ended with a newline to match picture.
    for (int row = 0; row < cell.height; ++row)
      expected += std::string(c.expected + row * cell.width, 9) + "\n";
    EXPECT_EQ(picture(*draw_cell_graphic(c.code, cell)), expected) << "code " << c.code;
  }
}

TEST(BoxDraw, ShadesGetDarkerAndBlocksFillTheirPart) {
  const CellBox cell{16, 20, 15, 2};
  auto ink = [&](int code) {
    const GlyphImage g = *draw_cell_graphic(code, cell);
    int count = 0;
    for (auto v : g.ink) count += v;
    return count;
  };
  // Here the area is 16 × 20 = 320 dots, so code 176 must ink 80, code 177 160, code 178 240, code
  // 219 all 320, and each of 220 to 223 half, 160.
  const int area = cell.width * cell.height;
  EXPECT_EQ(ink(176) * 4, area);
  EXPECT_EQ(ink(177) * 2, area);
  EXPECT_EQ(ink(178) * 4, area * 3);
  EXPECT_EQ(ink(219), area);
  for (int half : {220, 221, 222, 223}) EXPECT_EQ(ink(half) * 2, area) << half;
  EXPECT_FALSE(draw_cell_graphic('A', cell).has_value());
}

}  // namespace
}  // namespace tessel::pcl
