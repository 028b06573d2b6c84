#ifndef TESSEL_PAGE_AUTOMARGIN_H
#define TESSEL_PAGE_AUTOMARGIN_H

#include "input/input_stream.h"
#include "settings/settings.h"

namespace tessel {

// Reads the rest of the file once and fits the width and margins of the
// settings to its text: the width its longest line needs (69 to 91), the
// left margin that puts its leftmost text automargin cells in, and for
// even pages the margins swapped. The caller opens the file again.
void measure_automargin(Settings& settings, InputStream& in);

}  // namespace tessel

#endif
