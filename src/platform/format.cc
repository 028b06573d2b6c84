/*
 * Builds strings. format first measures the printf output with a null buffer, then prints into a
 * string of exactly that size; printable_name masks control bytes.
 */
#include <cstdarg>
#include <cstdio>

#include "platform/console.h"
#include "platform/format.h"

namespace tessel {

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The first vsnprintf consumes args, so the second call needs this copy.
  va_copy(again, args);
  int size = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  return text;
}

std::string printable_name(std::string_view name) {
  std::string shown(name);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  return shown;
}

}  // namespace tessel
