#include "printer/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tessel {

double divide_toward_zero(double numerator, double denominator) {
  double quotient = numerator / denominator;
  // The residual of a correctly rounded division is exact in a double, and
  // fma computes it without rounding, so its sign tells which way the
  // quotient was rounded.
  double residual = std::fma(quotient, denominator, -numerator);
  if ((residual > 0) == (quotient > 0) && residual != 0)
    quotient = std::nextafter(quotient, 0.0);
  return quotient;
}

std::string format_half_up(double value, int decimals) {
  // A double of this range has fewer than 80 fractional decimal digits,
  // and glibc prints them all exactly, so no rounding happens here.
  char exact[512];
  int length = std::snprintf(exact + 1, sizeof exact - 1, "%.80f", std::fabs(value));
  exact[0] = '0';  // room for a carry out of the leading digit
  const char* point = std::strchr(exact + 1, '.');
  size_t keep = static_cast<size_t>(point - exact) + 1 + static_cast<size_t>(decimals);
  if (decimals == 0) --keep;
  bool round_up = length > 0 && point[1 + decimals] >= '5';
  for (size_t i = keep; round_up && i-- > 0;) {
    if (exact[i] == '.') continue;
    round_up = exact[i] == '9';
    exact[i] = round_up ? '0' : static_cast<char>(exact[i] + 1);
  }
  const char* start = exact[0] == '0' ? exact + 1 : exact;
  std::string text(start, static_cast<size_t>(exact + keep - start));
  return value < 0 ? "-" + text : text;
}

}  // namespace tessel
