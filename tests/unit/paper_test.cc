#include <gtest/gtest.h>

#include <cmath>

#include "printer/paper.h"
#include "printer/printer.h"

namespace tessel {
namespace {

TEST(Paper, NamesFromLibpaperAndCupsMedia) {
  struct Case { const char* name; std::optional<Paper> paper; };
  const Case cases[] = {
      {"", Paper::letter},          {"letter", Paper::letter},
      {"Letter", Paper::letter},    {"na_letter_8.5x11in", Paper::letter},
      {"legal", Paper::letter},     {"na_legal_8.5x14in", Paper::letter},
      {"a4", Paper::a4},            {"A4", Paper::a4},
      {"iso_a4_210x297mm", Paper::a4}, {"a5", std::nullopt},
      {"iso_a5_148x210mm", std::nullopt}, {"a4 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(paper_named(c.name), c.paper) << c.name;
}

// A4's logical page is 2338 dots: every column of the row, the last one
// included, must start inside it, even with the HMI the printer rounds up
// to its 1/7200-inch steps.
TEST(Paper, A4RowsFitTheLogicalPage) {
  EXPECT_EQ(horizontal_setup_command({80, 9, 0}, Paper::a4), "\x1b&k5.5000H\x1b&a9L");
  EXPECT_EQ(horizontal_setup_command({80, 9, 0}, Paper::letter), "\x1b&k5.6471H\x1b&a9L");
  for (int width : {20, 80, 90}) {
    for (int margin : {0, 9, 30}) {
      int columns = 2 * width + 1 + margin;
      std::string command = horizontal_setup_command({static_cast<int16_t>(width),
                                                      static_cast<int16_t>(margin), 0}, Paper::a4);
      double hmi = std::stod(command.substr(3));
      double step = std::ceil(hmi * 60);  // 1/7200 inch, rounded up
      double last_start_dots = (columns - 1) * step / 24;
      EXPECT_LT(last_start_dots, 2338) << width << " " << margin;
    }
  }
}

}  // namespace
}  // namespace tessel
