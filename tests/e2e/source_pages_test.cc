// Delimiter lines and fixed source-page blocks, whole jobs byte for byte.
#include <gtest/gtest.h>

#include "e2e/expect.h"
#include "e2e/sandbox.h"

namespace tessel::testing {
namespace {

// The default horizontal set-up, the same tail that default_setup ends with.
const std::string kHmi = "\x1b&k5.6471H\x1b&a9L";

// The default set-up without its horizontal part, taking the VMI and font as given, since -D, -X
// and line counts change them.
std::string setup(const std::string& vmi, const std::string& font = "7font.2cl") {
  return "\x1b" "E\x1b*c1D" + Sandbox::font_bytes(font) + "\x1b(1X\x1b&l" + vmi + "C\x1b" "9\x1b&l0ll0E";
}

// Two runs of 38 dashes around the number, padded to two characters, then cut to the width: 1
// gives 78 characters, 100 gives 79, and 32770 gives 81, cut to 80.
std::string delimiter(int number, size_t width = 80) {
  std::string dashes(38, '-');
  std::string n = std::to_string(number);
  return (dashes + (n.size() < 2 ? " " + n : n) + dashes).substr(0, width);
}

std::string numbered_lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(Delimit, SeventyLines) {
  Sandbox box;
  box.write("a.txt", numbered_lines(1, 70));
  ASSERT_EQ(box.run({"-D", "-Zout.pcl", "a.txt"}).exit_code, 0);
  std::map<int, std::string> rows;
  for (int i = 0; i < 66; ++i) rows[i] = "line " + std::to_string(i + 1);
  rows[66] = delimiter(1);
  for (int i = 67; i <= 70; ++i) rows[i] = "line " + std::to_string(i);
  EXPECT_EQ(box.read("out.pcl"), setup("5.000") + kHmi + page_bytes(rows) + kReset);
}

// A form feed after text and one after a line end each give one delimiter row with no blank row
// between them; -W60 narrows the delimiters to 60 columns.
TEST(Delimit, FormFeedAfterTextOrAfterLineEnd) {
  Sandbox box;
  box.write("a.txt", "A\fB\n\fC\n");
  box.write("b.txt", "D\f");
  ASSERT_EQ(box.run({"-D", "-W60", "-Zout.pcl", "a.txt", "b.txt"}).exit_code, 0);
  const std::string hmi60 = "\x1b&k7.3846H\x1b&a9L";
  PageShape shape;
  shape.width = 60;
  // The second file numbers its source pages from 1 again.
  EXPECT_EQ(box.read("out.pcl"),
            setup("5.000") + hmi60 + hmi60 +
                page_bytes(rows_from({"A", delimiter(1, 60), "B", delimiter(2, 60), "C"}), shape) +
                page_bytes(rows_from({"D", delimiter(1, 60)}), shape) + kReset);
}

TEST(Delimit, HundredthSourcePageShowsThreeDigits) {
  Sandbox box;
  box.write("a.txt", std::string(100, '\f'));
  ASSERT_EQ(box.run({"-D", "-L240", "-Zout.pcl", "a.txt"}).exit_code, 0);
  std::string out = box.read("out.pcl");
  std::string dashes(38, '-');
  // Both rows are padded to the same length before CR LF.
  EXPECT_NE(out.find(dashes + "99" + dashes + "   \r\n"), std::string::npos);
  // 79 characters: still whole at a column width of 80.
  EXPECT_NE(out.find(dashes + "100" + dashes + "  \r\n"), std::string::npos);
}

// Source page numbers keep counting past 32767. Each form feed ends a
// source page in a row of its own; the last page holds 32701 to 32770.
TEST(Delimit, NumbersPast32767) {
  Sandbox box;
  box.write("a.txt", std::string(32770, '\f'));
  // Each form feed gives one delimiter row, so the last page's 70 rows hold numbers 32701 to
  // 32770, the last one cut to 80 characters.
  ASSERT_EQ(box.run({"-D", "-L50", "-S327", "-Zout.pcl", "a.txt"}).exit_code, 0);
  std::map<int, std::string> rows;
  for (int r = 0; r < 70; ++r) rows[r] = delimiter(32701 + r);
  PageShape shape;
  shape.lines = 50;
  std::string last_page = page_bytes(rows, shape) + kReset;
  std::string out = box.read("out.pcl");
  ASSERT_GE(out.size(), last_page.size());
  EXPECT_EQ(out.substr(out.size() - last_page.size()), last_page);
}

// -X1 puts each source page in a 68-row block; the form-fed third source page starts a new page,
// with its delimiter at row 67 and the next text at row 69.
TEST(Fixpage, BlocksOfSixtyEightRows) {
  Sandbox box;
  // Two source pages of 66 lines and a third ended by a form feed.
  box.write("a.txt", numbered_lines(1, 132) + "short\f" + "next\n");
  ASSERT_EQ(box.run({"-X1", "-D", "-Zout.pcl", "a.txt"}).exit_code, 0);
  std::map<int, std::string> rows;
  for (int i = 0; i < 66; ++i) rows[i] = "line " + std::to_string(i + 1);
  rows[67] = delimiter(1);
  for (int i = 0; i < 66; ++i) rows[69 + i] = "line " + std::to_string(i + 67);
  rows[135] = delimiter(2);
  PageShape shape;
  shape.lines = 68;
  std::string first = page_bytes(rows, shape);
  std::map<int, std::string> rows2 = {{0, "short"}, {67, delimiter(3)}, {69, "next"}};
  EXPECT_EQ(box.read("out.pcl"),
            setup("6.918", "8font.2cl") + kHmi + first + page_bytes(rows2, shape) + kReset);
}

TEST(Fixpage, TwoBlocksPerColumn) {
  Sandbox box;
  // No -D here, so there are no delimiter rows; four blocks fill the page at rows 0, 69, 137 and
  // 205, and p5 starts the next page.
  box.write("a.txt", "p1\fp2\fp3\fp4\fp5\n");
  ASSERT_EQ(box.run({"-X2", "-Zout.pcl", "a.txt"}).exit_code, 0);
  PageShape shape;
  shape.lines = 136;
  EXPECT_EQ(box.read("out.pcl"),
            setup("3.607", "5font.2cl") + kHmi +
                page_bytes({{0, "p1"}, {69, "p2"}, {137, "p3"}, {205, "p4"}}, shape) +
                page_bytes({{0, "p5"}}, shape) + kReset);
}

}  // namespace
}  // namespace tessel::testing
