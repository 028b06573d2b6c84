/*
 * Maps a paper name to one of the two sheets the page geometry is made for, and gives, for each
 * sheet, the row width in 120ths and the command that starts the job. The printer code reads both
 * from PrinterState's paper.
 */
#include "printer/paper.h"

#include <algorithm>
#include <array>
#include <string>

#include "pcl/page_geometry.h"

namespace tessel {
namespace {

struct PaperName {
  std::string_view name;
  Paper paper;
};

constexpr std::array<PaperName, 7> kPaperNames{{
    {"", Paper::letter},
    {"letter", Paper::letter},
    {"na_letter_8.5x11in", Paper::letter},
    {"legal", Paper::letter},
    {"na_legal_8.5x14in", Paper::letter},
    {"a4", Paper::a4},
    {"iso_a4_210x297mm", Paper::a4},
}};

// Folds only the ASCII letters A to Z, so "A4" or "Letter" finds its lower-case row; every other
// byte passes unchanged.
std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

std::optional<Paper> paper_named(std::string_view name) {
  std::string lower = lower_case(name);
  auto found = std::find_if(kPaperNames.begin(), kPaperNames.end(),
                            [&](const PaperName& entry) { return entry.name == lower; });
  if (found == kPaperNames.end()) return std::nullopt;
  return found->paper;
}

// Letter's logical page is 2400 dots at 300 dpi, exactly 8 inches; A4's
// is 2338 dots, 935.2/120 inch.
double page_width_120ths(Paper paper) {
  // 935 is A4's 935.2 cut to whole 120ths; letter takes the row width from the shared page
  // geometry.
  return paper == Paper::a4 ? 935 : pcl::kRowWidth120ths;
}

std::string_view page_size_command(Paper paper) {
  return paper == Paper::a4 ? "\x1b&l26A" : "";
}

}  // namespace tessel
