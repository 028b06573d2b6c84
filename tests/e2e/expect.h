#ifndef TESSEL_TESTS_E2E_EXPECT_H
#define TESSEL_TESTS_E2E_EXPECT_H

#include <map>
#include <string>

namespace tessel::testing {

// What one printed page looks like on the wire.
struct PageShape {
  int lines = 96;   // rows per column
  int width = 80;   // column width
  int top = 4;      // blank lines at the top
  std::string footer_name;  // with footer_number > 0: the page-number footer
  int footer_number = 0;
};

// The bytes of a page whose rows are given by index (others empty).
std::string page_bytes(const std::map<int, std::string>& rows, const PageShape& shape = {});

// Rows 0.. filled from the vector, in order.
std::map<int, std::string> rows_from(const std::initializer_list<std::string>& rows, int first = 0);

constexpr const char* kReset = "\x1b" "E";

}  // namespace tessel::testing

#endif
