#ifndef TESSEL_PLATFORM_FORMAT_H
#define TESSEL_PLATFORM_FORMAT_H

#include <string>

namespace tessel {

// printf into a string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tessel

#endif
