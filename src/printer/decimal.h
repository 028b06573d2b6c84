#ifndef TESSEL_PRINTER_DECIMAL_H
#define TESSEL_PRINTER_DECIMAL_H

#include <string>

namespace tessel {

// numerator / denominator as the largest double not above the exact
// quotient (denominator > 0).
double divide_toward_zero(double numerator, double denominator);

// value in fixed point with the given decimals, rounded half up on the
// exact decimal value of the double (not printf's round-half-even).
std::string format_half_up(double value, int decimals);

}  // namespace tessel

#endif
