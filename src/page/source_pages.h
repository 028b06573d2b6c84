#ifndef TESSEL_PAGE_SOURCE_PAGES_H
#define TESSEL_PAGE_SOURCE_PAGES_H

#include <cstdint>
#include <string>

#include "page/composer_state.h"
#include "settings/settings.h"

namespace tessel {

// "%s%2d%s": 38 dashes, the number, 38 dashes (not yet cut to a width).
std::string delimiter_line(int64_t number);

// Writes the delimiter line for number into a row, cut to the page width.
void write_delimiter_line(ComposerState& cs, int row, int64_t number);

enum class SourcePageEnd { row_open, row_ended };

// Ends a source page (a form feed or 66 lines): delimiter lines and fixed
// blocks on a page of lines_per_page lines. row_ended when it ended the
// current row.
SourcePageEnd end_source_page(ComposerState& cs, const Settings& settings, int lines_per_page);

}  // namespace tessel

#endif
