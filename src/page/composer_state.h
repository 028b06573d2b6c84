#ifndef TESSEL_PAGE_COMPOSER_STATE_H
#define TESSEL_PAGE_COMPOSER_STATE_H

#include <cstdint>
#include <string>

#include "page/page_buffer.h"
#include "settings/settings.h"

namespace tessel {

// The page being composed and where the composer stands in it and in the
// input's source pages, kept from page to page.
struct ComposerState {
  PageBuffer page;
  int16_t current_row = 0;
  int16_t current_column = 0;
  int16_t source_line_count = 0;
  // Not 16 bits, like the page numbers: it keeps counting past 32767.
  int64_t source_page_number = 0;
  // The file name and layout the page was begun with, for its footer and
  // for printing it at the width it was composed with.
  std::string page_file_name;
  Layout page_layout{};
  // A delimiter line that fell past the page's last row, shown at the top
  // of the next page instead of being lost; 0 when none is due.
  int64_t pending_delimiter = 0;
  // A source page has just ended on its 66th line, so a form feed right
  // after it would only mark an empty source page.
  bool source_page_just_ended = false;
  // The previous page was filled to its last row: when the input then ends
  // at once, the page that follows has no text and is not printed.
  bool last_page_full = false;
  bool page_is_spare = false;

  // A new input file numbers its source pages from 1 again.
  void start_file() { source_page_number = 0; }
  // A second pass composes the same pages again from the first file.
  void restart_pass() {
    source_line_count = 0;
    pending_delimiter = 0;
    source_page_just_ended = false;
    last_page_full = false;
  }
};

}  // namespace tessel

#endif
