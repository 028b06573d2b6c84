/*
 * Checks the decimal arithmetic behind the horizontal setup command: quotients are cut to the
 * double not above the exact value, then rounded half up when formatted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "printer/decimal.h"
#include "printer/printer.h"

namespace tessel {
namespace {

TEST(Decimal, MotionIndexesRoundHalfUpOnTheExactValue) {
  struct Case { double numerator; int total; int decimals; const char* text; };
  const Case cases[] = {
      {505, 100, 3, "5.050"}, {505, 96, 3, "5.260"},  {505, 50, 3, "10.100"},
      {505, 245, 3, "2.061"}, {505, 80, 3, "6.313"},  {505, 400, 3, "1.262"},
      {505, 101, 3, "5.000"}, {505, 1, 3, "505.000"}, {960, 170, 4, "5.6471"},
      {960, 101, 4, "9.5050"}, {960, 181, 4, "5.3039"}, {960, 200, 4, "4.8000"},
      {960, 32767, 4, "0.0293"}, {960, 1, 4, "960.0000"}, {1, 8, 2, "0.13"},
      {999, 1000, 2, "1.00"},
  };
  // Half up applies to the exact decimal: 505/80 = 6.3125 gives 6.313, 1/8 = 0.125 gives 0.13, and
  // 505/101 is exactly 5.000.
  for (const Case& c : cases)
    EXPECT_EQ(format_half_up(divide_toward_zero(c.numerator, c.total), c.decimals), c.text)
        << c.numerator << "/" << c.total;
}

TEST(Decimal, DivisionGivesTheLargestDoubleNotAboveTheQuotient) {
  for (double numerator : {505.0, 960.0}) {
    for (int total = 1; total < 5000; ++total) {
      double q = divide_toward_zero(numerator, total);
      // fma gives q*total - numerator with one rounding, so its sign shows whether q overshoots;
      // the next double upward must overshoot.
      EXPECT_LE(std::fma(q, total, -numerator), 0) << numerator << "/" << total;
      EXPECT_GT(std::fma(std::nextafter(q, 1e9), total, -numerator), 0) << numerator << "/" << total;
    }
  }
}

TEST(Decimal, HorizontalCommand) {
  // The value is 960 over twice the first field plus one plus the other two: 2*80+1+9+0 = 170
  // gives 5.6471 and 2*91+1-3+9 = 189 gives 5.0794. Only the second field, even negative,
  // reappears in the second command.
  EXPECT_EQ(horizontal_setup_command({80, 9, 0}), "\x1b&k5.6471H\x1b&a9L");
  EXPECT_EQ(horizontal_setup_command({80, 0, 0}), "\x1b&k5.9627H\x1b&a0L");
  EXPECT_EQ(horizontal_setup_command({91, -3, 9}), "\x1b&k5.0794H\x1b&a-3L");
}

}  // namespace
}  // namespace tessel
