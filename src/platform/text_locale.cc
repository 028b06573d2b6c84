/*
 * Takes LC_CTYPE from the environment; false when that locale is unavailable or its codeset is not
 * UTF-8.
 */
#include "platform/text_locale.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace tessel {

bool adopt_text_locale() {
  if (!std::setlocale(LC_CTYPE, "")) return false;
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace tessel
