#ifndef TESSEL_PAGE_SOURCE_PAGES_H
#define TESSEL_PAGE_SOURCE_PAGES_H

#include <cstdint>
#include <string>

namespace tessel {

struct Job;

// "%s%2d%s": 38 dashes, the number, 38 dashes (not yet cut to a width).
std::string delimiter_line(int64_t number);

// Writes the delimiter line for number into a row, cut to the page width.
void write_delimiter_line(Job& job, int row, int64_t number);

}  // namespace tessel

#endif
