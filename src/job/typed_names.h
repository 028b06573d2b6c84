#ifndef TESSEL_JOB_TYPED_NAMES_H
#define TESSEL_JOB_TYPED_NAMES_H

#include <string>
#include <vector>

#include "platform/console.h"

namespace tessel {

// Asks for the names to print and reads one line of them, separated by
// blanks, commas or semicolons.
std::vector<std::string> read_typed_names(Console& console);

}  // namespace tessel

#endif
