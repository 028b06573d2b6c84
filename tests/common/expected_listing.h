/*
 * Builds, for tests, the exact text a defaults listing should print from expected values, so
 * console output can be compared whole. Each Listed field starts at its factory value, so a test
 * sets only what it changed.
 */
#ifndef TESSEL_TESTS_COMMON_EXPECTED_LISTING_H
#define TESSEL_TESTS_COMMON_EXPECTED_LISTING_H

#include <cstdio>
#include <string>

namespace tessel::testing {

// The values a defaults listing shows, the factory ones unless changed.
struct Listed {
  // These follow the listing's row order: numbers, then the output name, then the yes/no options.
  int lines = 96, width = 80, odd_even = 2, blank = 1, top = 4, left = 9, right = 0;
  int automargin = 0, fixpage = 0, biasfont = 0;
  std::string output = "prn";
  int delimit = 0, numbers = 0, append = 0, ask = 0, pause = 0, truncate = 0, thin = 0;
};

// The listing's exact text, written out independently of the program.
inline std::string listing(const Listed& l) {
  // Holds the fixed text plus the numbers and name; snprintf cuts anything longer instead of
  // overrunning the buffer.
  char text[2000];
  std::snprintf(
      text, sizeof text,
      "\n\nLISTING OF DEFAULT SETTINGS\nlines/page(-L) = %d\ncolumn width(-W) = %d"
      "\nodd or even pages(all=2,odd=0,even=1) = %d\nmaximum # of blank lines(-C) = %d"
      "\nblank lines at top (-F) = %d\nleft margin(-M) = %d\nright margin(-R)= %d"
      "\nautomargin(-U) = %d\nfixpage(-X) = %d\nbiasfont(-B) =%d\noutput directed to: %s"
      "\n\nFOR OPTIONS BELOW, 1=YES, 0=NO:\ndelimit pages(-D) = %d\nprint page #s (-N) = %d"
      "\nappend files(-A) = %d\nask for filenames(-?) = %d\npause before printing(-P) = %d"
      "\ntruncate long lines(-T) = %d\nthinfont(-H) =%d\n",
      l.lines, l.width, l.odd_even, l.blank, l.top, l.left, l.right, l.automargin, l.fixpage,
      l.biasfont, l.output.c_str(), l.delimit, l.numbers, l.append, l.ask, l.pause, l.truncate,
      l.thin);
  return text;
}

}  // namespace tessel::testing

#endif
