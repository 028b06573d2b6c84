#ifndef TESSEL_PLATFORM_SELF_PATH_H
#define TESSEL_PLATFORM_SELF_PATH_H

#include <string>

namespace tessel {

// The resolved path of the running executable; empty if it cannot be read.
std::string executable_path();

}  // namespace tessel

#endif
