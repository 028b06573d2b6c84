/*
 * Derives run values from Settings: a factory reset that keeps the two per-run fields, the page's
 * line counts, and the first odd or even pass.
 */
#include "settings/settings.h"

namespace tessel {

void reset_factory_defaults(Settings& settings) {
  Settings factory;
  factory.skip_pages = settings.skip_pages;
  factory.defaults_mode = settings.defaults_mode;
  settings = factory;
}

PageLines page_lines(const Settings& s) {
  if (s.fixpage == 0) return {s.lines_per_page, s.max_blank_lines};
  // For example, fixpage 2 gives 2 × 68 = 136 lines.
  return {wrap16(s.fixpage * kFixpageLines), 99};
}

Pass first_pass(const Settings& s) {
  switch (s.odd_even) {
    case 0: return Pass::odd;
    case 1: return Pass::even;
    default: return Pass::all;
  }
}

}  // namespace tessel
