#ifndef TESSEL_PAGE_PRINT_PAGE_H
#define TESSEL_PAGE_PRINT_PAGE_H

#include <string>

#include "page/composer_state.h"
#include "printer/output_stream.h"
#include "settings/settings.h"

namespace tessel {

// Whether the page of this number is printed in this pass.
bool page_selected(int64_t page_counter, Pass pass);

// Prints a composed page: the top blank lines, one line per row pair cut
// to the width the page was composed at, the footer with the file name and
// page number when asked for, and a form feed.
void print_page(OutputStream& out, const ComposerState& cs, const Settings& settings,
                int lines_per_page, int64_t page_number);

}  // namespace tessel

#endif
