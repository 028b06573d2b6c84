#ifndef TESSEL_PLATFORM_SYSTEM_PAPER_H
#define TESSEL_PLATFORM_SYSTEM_PAPER_H

#include <string>

namespace tessel {

// The system's paper size as Debian's tools read it (libpaper: the
// PAPERSIZE variable, the file PAPERCONF names, /etc/papersize); empty
// when none can be learned.
std::string system_paper_name();

}  // namespace tessel

#endif
