#ifndef TESSEL_PLATFORM_CUPS_LIBRARY_H
#define TESSEL_PLATFORM_CUPS_LIBRARY_H

#include <cups/cups.h>

namespace tessel {

// The libcups functions the print service calls. Most runs never ask CUPS,
// so the library is loaded only when one does, not at every start.
#define TESSEL_CUPS_FUNCTIONS(X)                                                     \
  X(cupsCancelDestJob) X(cupsCopyDestInfo) X(cupsCreateDestJob) X(cupsEncryption)   \
  X(cupsFindDestDefault) X(cupsFindDestSupported) X(cupsFinishDestDocument)          \
  X(cupsFreeDestInfo) X(cupsFreeDests) X(cupsGetNamedDest) X(cupsGetOption)          \
  X(cupsLastErrorString) X(cupsServer) X(cupsStartDestDocument) X(cupsWriteRequestData) \
  X(httpClose) X(httpConnect2) X(ippGetCount) X(ippGetString) X(ippPort)

struct CupsLibrary {
#define TESSEL_CUPS_POINTER(name) decltype(&::name) name;
  TESSEL_CUPS_FUNCTIONS(TESSEL_CUPS_POINTER)
#undef TESSEL_CUPS_POINTER
};

// libcups, loaded on the first call; null when it is not installed or
// lacks one of the functions.
const CupsLibrary *cups_library();

} // namespace tessel

#endif
