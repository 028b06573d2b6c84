/*
 * Checks that byte_safe_glyph reshapes a glyph so that neither its encoded descriptor nor its
 * bitmap contains byte 26, while every dot keeps its place relative to the reference point and the
 * glyph stays inside its cell. from_rows builds test glyphs from '#' rows, dots lists each inked
 * dot as (left + x, y - top), and has_26 looks for the byte in both encodings.
 */
#include "fontgen/byte_safe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontgen/pcl_encode.h"

namespace tessel::pcl {
namespace {

GlyphImage from_rows(const std::vector<std::string>& rows, int left, int top) {
  // Width comes from the first row, so every row must be that long.
  GlyphImage g(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  g.left = left;
  g.top = top;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) g.set(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#');
  return g;
}

// The dots as the printer places them, relative to the reference point.
std::vector<std::pair<int, int>> dots(const GlyphImage& g) {
  std::vector<std::pair<int, int>> placed;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.at(x, y)) placed.emplace_back(g.left + x, y - g.top);
  return placed;
}

bool has_26(const GlyphImage& g) {
  return contains_byte(encode_char_descriptor(g, 56), 26) || contains_byte(encode_bitmap(g), 26);
}

const CellRoom kRoom{14, 33, 24};

TEST(ByteSafe, Raster26IsAvoidedWithoutMovingADot) {
  // 00011010: the only raster byte that is 26.
  const GlyphImage g = from_rows({"...##.#.", "...##.#."}, 3, 10);
  ASSERT_TRUE(has_26(g));
  const GlyphImage safe = byte_safe_glyph(g, kRoom, 56);
  EXPECT_FALSE(has_26(safe));
  EXPECT_EQ(dots(safe), dots(g));
  EXPECT_GE(safe.left, 0);
}

TEST(ByteSafe, FieldsOf26AreAvoidedInsideTheCell) {
  const struct {
    const char* name;
    GlyphImage glyph;
    CellRoom room;
  } cases[] = {
      {"top offset 26", from_rows({"#"}, 2, 26), {14, 33, 28}},
      {"height 26", from_rows(std::vector<std::string>(26, "#"), 2, 20), kRoom},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(has_26(c.glyph)) << c.name;
    const GlyphImage safe = byte_safe_glyph(c.glyph, c.room, 56);
    EXPECT_FALSE(has_26(safe)) << c.name;
    EXPECT_EQ(dots(safe), dots(c.glyph)) << c.name;
    // The reshaped glyph must not rise above the baseline or reach below the cell's bottom.
    EXPECT_LE(safe.top, c.room.baseline) << c.name;
    EXPECT_LE(safe.height - safe.top, c.room.cell_height - c.room.baseline) << c.name;
  }
}

TEST(ByteSafe, AGlyphAgainstTheCellEdgeGetsItsHoleFilled) {
  // At the left edge there is no room for blank columns.
  const GlyphImage g = from_rows({"...##.#.#"}, 0, 5);
  const GlyphImage safe = byte_safe_glyph(g, CellRoom{9, 12, 9}, 36);
  EXPECT_FALSE(has_26(safe));
  EXPECT_EQ(safe.left, 0);
  EXPECT_TRUE(safe.at(5, 0));
}

}  // namespace
}  // namespace tessel::pcl
