#ifndef TESSEL_PCL_PAGE_GEOMETRY_H
#define TESSEL_PCL_PAGE_GEOMETRY_H

namespace tessel::pcl {

// The printed area the page is divided into: its height in 48ths of an
// inch, shared by every line of a page (the vertical motion index), and the
// row width in 120ths, shared by every column (the horizontal one).
constexpr int kPageHeight48ths = 505;
constexpr int kRowWidth120ths = 960;

// The printer's resolution; the soft fonts are bitmaps for it.
constexpr int kDotsPerInch = 300;

// The lines sharing the page height: the text lines, the blank lines at the
// top and the delimiter line.
constexpr long line_total(long lines_per_page, long top_blank_lines, long delimit_pages) {
  return lines_per_page + top_blank_lines + delimit_pages;
}

// The columns sharing the row width: two columns, the gutter between them
// and the margins.
constexpr long column_total(long column_width, long left_margin, long right_margin) {
  return 2 * column_width + 1 + left_margin + right_margin;
}

}  // namespace tessel::pcl

#endif
