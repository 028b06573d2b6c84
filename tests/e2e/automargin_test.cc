// Automargin: each file measured, its width and margin used for its pages.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e/expect.h"
#include "e2e/sandbox.h"

namespace tessel::testing {
namespace {

// This is the default set-up cut before its first horizontal part, so each case can append the hmi
// it expects. If that part were absent, substr would keep the whole string.
const std::string kSetup = default_setup().substr(0, default_setup().find("\x1b&k"));

// The horizontal set-up for a width and margins; the pitches are 960/m for
// the column totals m these tests meet.
std::string hmi(int width, int left, int right = 0) {
  // The key is the column total 2*width+1+left+right. For example, width 73 with margin 9 gives
  // 146+1+9 = 156, so the value is 960/156 = 6.1538. A total missing from the map makes at()
  // throw, which fails the test.
  const std::map<int, std::string> pitch = {{148, "6.4865"}, {156, "6.1538"}, {160, "6.0000"},
                                            {192, "5.0000"}, {172, "5.5814"}, {166, "5.7831"},
                                            {130, "7.3846"}, {174, "5.5172"}};
  return "\x1b&k" + pitch.at(2 * width + 1 + left + right) + "H\x1b&a" + std::to_string(left) + "L";
}

// For example, "a%03d" with 7 gives "a007": five characters with the line end, which is why
// a.substr takes 5 bytes per line below.
std::string format_number(const char* fmt, int n) {
  char text[16];
  std::snprintf(text, sizeof text, fmt, n);
  return text;
}

// This is a PageShape with its defaults, except for the column width.
PageShape width(int w) {
  PageShape shape;
  shape.width = w;
  return shape;
}

TEST(Automargin, WidthAndMarginFollowTheText) {
  struct Case { std::string text; int width, margin; };
  const Case cases[] = {
      {std::string(72, 'x') + "\nshort\n", 73, 9},
      {"    " + std::string(72, 'x') + "\n    y\n", 77, 5},
      {std::string(40, 'x') + "\n", 69, 9},
      {std::string(100, 'x') + "\n", 91, 9},
      {"\tx\n" + std::string(80, 'x') + "\n", 81, 9},
      {"  ab\n  " + std::string(76, 'x'), 79, 7},  // widest line without a line end
      {"", 69, 9},
      {" \t \n\n", 69, 9},
  };
  // b.txt always expects margin 9 and width 69. This shows each file is measured on its own, not
  // given the previous file's result.
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", c.text);
    box.write("b.txt", "b\n");
    RunResult r = box.run({"-U9", "-Zout.pcl", "a.txt", "b.txt"});
    EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") + "\nprinting a.txt\nmargin=" +
                         std::to_string(c.margin) + ", column width=" + std::to_string(c.width) +
                         " printing b.txt\nmargin=9, column width=69 ")
        << c.text;
    std::string out = box.read("out.pcl");
    // Only the prefix is compared: the set-up, then the width and margin this case expects.
    EXPECT_EQ(out.substr(0, kSetup.size() + hmi(c.width, c.margin).size()), kSetup + hmi(c.width, c.margin))
        << c.text;
  }
}

TEST(Automargin, TwoWidthsPrintWithTheirOwnFormatAndSetup) {
  Sandbox box;
  std::string a;
  for (int i = 0; i < 200; ++i) a += std::string(72, 'a') + "\n";
  box.write("a.txt", a);
  box.write("b.txt", std::string(95, 'b') + "\n");
  // a's 200 lines fill one 192-row page and put 8 rows on a second. The 95 b's become a
  // 91-character row and "bbbb".
  RunResult r = box.run({"-U9", "-Zout.pcl", "a.txt", "b.txt"});
  ASSERT_EQ(r.exit_code, 0);
  std::map<int, std::string> page1, page2;
  for (int i = 0; i < 192; ++i) page1[i] = std::string(72, 'a');
  for (int i = 0; i < 8; ++i) page2[i] = std::string(72, 'a');
  // In the expected output, b's set-up follows a's first page, and a's own set-up is given again
  // before a's second page. b's set-up comes once more before b's page.
  EXPECT_EQ(box.read("out.pcl"),
            kSetup + hmi(73, 9) + page_bytes(page1, width(73)) + hmi(91, 9) + hmi(73, 9) +
                page_bytes(page2, width(73)) + hmi(91, 9) +
                page_bytes(rows_from({std::string(91, 'b'), "bbbb"}), width(91)) + kReset);
}

TEST(Automargin, EvenPassMovesTheMarginRight) {
  Sandbox box;
  std::string text;
  for (int i = 0; i < 200; ++i) text += std::string(72, 'z') + "\n";
  box.write("a.txt", text);
  // The typed "Y" answers the even-pass question.
  RunResult r = box.run({"-U9", "-O", "-Zout.pcl", "a.txt"}, "Y");
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") +
                       "\nprinting a.txt\nmargin=9, column width=73 " + kEvenPassQuestion +
                       "Yprinting a.txt\nmargin=0, column width=73 ");
  std::map<int, std::string> page1, page2;
  for (int i = 0; i < 192; ++i) page1[i] = std::string(72, 'z');
  for (int i = 0; i < 8; ++i) page2[i] = std::string(72, 'z');
  // In the even pass, the 9 columns move from the left margin to the right. The total is still
  // 2*73+1+0+9 = 156, so the pitch stays the same.
  EXPECT_EQ(box.read("out.pcl"), kSetup + hmi(73, 9) + page_bytes(page1, width(73)) + hmi(73, 0, 9) +
                                     page_bytes(page2, width(73)) + kReset);
}

// The first file fills its last page to the last row, so the second one
// begins on a page that was started before it was opened and measured.
TEST(Automargin, FileStartingOnAPageThePreviousOneFilledUsesItsOwnWidth) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    int a_lines;      // exactly two columns' worth of rows
    int first_b_row;  // with -A the row a's end left empty comes first
    int margin;
  };
  const Case cases[] = {
      {"files on pages of their own", {"-U9"}, 100, 0, 9},
      {"delimited source pages", {"-U9", "-D"}, 99, 0, 9},
      {"appended, margin measured to the left", {"-U-9", "-A"}, 100, 1, -9},
  };
  std::string a, b;
  for (int i = 0; i < 100; ++i) a += format_number("a%03d", i) + "\n";
  std::map<int, std::string> b_rows;
  for (int i = 0; i < 3; ++i) b += format_number("b%03d", i) + std::string(86, '=') + "\n";
  for (const Case& c : cases) {
    Sandbox box;
    // Each a line is five bytes, so this keeps exactly a_lines lines. With -L50, 100 lines fill
    // two columns of 50 rows.
    box.write("a.txt", a.substr(0, 5 * static_cast<size_t>(c.a_lines)));
    box.write("b.txt", b);
    std::vector<std::string> args = c.options;
    for (const char* arg : {"-L50", "-F0", "-Zout.pcl", "a.txt", "b.txt"}) args.push_back(arg);
    RunResult r = box.run(args);
    ASSERT_EQ(r.exit_code, 0) << c.what;
    std::map<int, std::string> rows;
    // Each b row is 4 characters of label plus 86 '=' signs, 90 in all. The expected column width
    // is 91.
    for (int i = 0; i < 3; ++i) rows[c.first_b_row + i] = format_number("b%03d", i) + std::string(86, '=');
    PageShape shape;
    shape.lines = 50;
    shape.width = 91;
    shape.top = 0;
    // b's page must be the very end of the output: its own set-up for width 91 and its margin,
    // then its page, then the reset.
    std::string b_page = hmi(91, c.margin) + page_bytes(rows, shape) + kReset;
    std::string out = box.read("out.pcl");
    ASSERT_GE(out.size(), b_page.size()) << c.what;
    EXPECT_EQ(out.substr(out.size() - b_page.size()), b_page) << c.what;
  }
}

}  // namespace
}  // namespace tessel::testing
