/*
 * Finds the paper size the system is set to through libpaper, falls back to letter when it names
 * none, and accepts it only if paper_named knows it.
 */
#include <paper.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "render/paper.h"
#include "render/render_error.h"

namespace tessel::render {

Paper system_paper() {
  paperinit();
  std::unique_ptr<char, decltype(&std::free)> name(systempapername(), &std::free);
  paperdone();
  std::string found = name ? name.get() : "letter";
  if (auto paper = paper_named(found)) return *paper;
  throw RenderError("the system's paper size is " + found +
                    "; only letter and a4 are drawn (use --paper)");
}

}  // namespace tessel::render
