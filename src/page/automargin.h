#ifndef TESSEL_PAGE_AUTOMARGIN_H
#define TESSEL_PAGE_AUTOMARGIN_H

#include "input/input_stream.h"
#include "settings/settings.h"

namespace tessel {

// Reads the rest of the file once and returns the layout that fits its
// text: the width its longest line needs (69 to 91), the left margin that
// puts its leftmost text automargin cells in, and on the even pass the
// margins swapped. The caller opens the file again.
Layout measure_automargin(const Settings& settings, Pass pass, InputStream& in);

}  // namespace tessel

#endif
