/*
 * Asks libpaper for the system paper name between paperinit and paperdone, and frees the returned
 * string; a null name gives "".
 */
#include "platform/system_paper.h"

#include <paper.h>

#include <cstdlib>
#include <memory>

namespace tessel {

std::string system_paper_name() {
  paperinit();
  std::unique_ptr<char, decltype(&std::free)> name(systempapername(), &std::free);
  paperdone();
  return name ? name.get() : "";
}

}  // namespace tessel
