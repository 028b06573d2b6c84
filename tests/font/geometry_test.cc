#include "pcl/font_size.h"

#include <gtest/gtest.h>

namespace tessel::pcl {
namespace {

// Worked by hand: 505/48 inch at 300 dpi is 3156.25 dots, shared by the most
// lines of the digit's range plus 5; 8 inch is 2400 dots, shared by 170
// columns (W 80, M 9) or 192 (W 91, M 9).
struct Expected {
  int digit;
  int line_total;
  int cell_height;
};

constexpr Expected kDigits[] = {
    {1, 245, 12}, {2, 224, 14}, {3, 184, 17}, {4, 164, 19},
    {5, 144, 21}, {6, 124, 25}, {7, 104, 30}, {8, 94, 33},
};

TEST(Geometry, CellOfEachDigit) {
  for (const Expected& e : kDigits) {
    for (bool thin : {false, true}) {
      const CellLimits cell = cell_limits(e.digit, thin);
      EXPECT_EQ(cell.line_total, e.line_total) << e.digit;
      EXPECT_EQ(cell.cell_height, e.cell_height) << e.digit;
      EXPECT_EQ(cell.cell_width, thin ? 12 : 14) << e.digit;
      EXPECT_LE(cell.cell_height, cell.line_pitch_dots);
      EXPECT_GT(cell.cell_height + 1, cell.line_pitch_dots);
    }
  }
}

TEST(Geometry, FileNames) {
  EXPECT_EQ(font_file_name(7, false), "7font.2cl");
  EXPECT_EQ(font_file_name(1, true), "1fons.2cl");
  EXPECT_THROW(cell_limits(0, false), std::out_of_range);
  EXPECT_THROW(cell_limits(9, true), std::out_of_range);
}

}  // namespace
}  // namespace tessel::pcl
