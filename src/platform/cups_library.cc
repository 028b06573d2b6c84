#include "platform/cups_library.h"

#include <dlfcn.h>

namespace tessel {
namespace {

template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// Never unloaded: libcups keeps state (its threads' keys, the connection
// cache) for the rest of the run.
const CupsLibrary* load() {
  void* handle = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!handle) return nullptr;
  static CupsLibrary library;
  bool complete = true;
#define TESSEL_CUPS_RESOLVE(name) complete = resolve(handle, #name, library.name) && complete;
  TESSEL_CUPS_FUNCTIONS(TESSEL_CUPS_RESOLVE)
#undef TESSEL_CUPS_RESOLVE
  return complete ? &library : nullptr;
}

}  // namespace

const CupsLibrary* cups_library() {
  static const CupsLibrary* library = load();
  return library;
}

}  // namespace tessel
