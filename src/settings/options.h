#ifndef TESSEL_SETTINGS_OPTIONS_H
#define TESSEL_SETTINGS_OPTIONS_H

#include <cstdint>
#include <span>

#include "settings/settings.h"

namespace tessel {

enum class OptionKind {
  number,    // -Lxx: a 16-bit number
  toggle,    // -N, -N-: on unless "-" follows the letter
  odd_even,  // -O, -E: one of the two pages only, or all with "-"
  text,      // -Zname: the output's name
};

// One command-line option, and where its value is kept: the field of
// Settings, the slot of the block stored in the program (its offset from
// the marker; kNotStored when it has none) and its row in the defaults
// listing. Adding an option means adding its row here, its line to the
// help screen and its paragraph to the manual page.
struct OptionSpec {
  char letter;
  OptionKind kind;
  int16_t Settings::*field;
  int stored_slot;
  const char* listing;  // printf format of the listing row; nullptr: not listed
};

inline constexpr int kNotStored = -1;

// In the order of the defaults listing: numbers first, then the toggles.
inline constexpr OptionSpec OPTIONS[] = {
    {'L', OptionKind::number, &Settings::lines_per_page, 4, "\nlines/page(-L) = %d"},
    {'W', OptionKind::number, &Settings::column_width, 20, "\ncolumn width(-W) = %d"},
    {'O', OptionKind::odd_even, &Settings::odd_even, 10,
     "\nodd or even pages(all=2,odd=0,even=1) = %d"},
    {'E', OptionKind::odd_even, &Settings::odd_even, kNotStored, nullptr},
    {'C', OptionKind::number, &Settings::max_blank_lines, 14, "\nmaximum # of blank lines(-C) = %d"},
    {'F', OptionKind::number, &Settings::top_blank_lines, 48, "\nblank lines at top (-F) = %d"},
    {'M', OptionKind::number, &Settings::left_margin, 52, "\nleft margin(-M) = %d"},
    {'R', OptionKind::number, &Settings::right_margin, 62, "\nright margin(-R)= %d"},
    {'U', OptionKind::number, &Settings::automargin, 60, "\nautomargin(-U) = %d"},
    {'X', OptionKind::number, &Settings::fixpage, 64, "\nfixpage(-X) = %d"},
    {'B', OptionKind::number, &Settings::biasfont, 58, "\nbiasfont(-B) =%d"},
    {'S', OptionKind::number, &Settings::skip_pages, kNotStored, nullptr},
    {'Y', OptionKind::number, &Settings::defaults_mode, kNotStored, nullptr},
    {'Z', OptionKind::text, nullptr, kNotStored, nullptr},
    {'D', OptionKind::toggle, &Settings::delimit_pages, 16, "\ndelimit pages(-D) = %d"},
    {'N', OptionKind::toggle, &Settings::print_page_numbers, 22, "\nprint page #s (-N) = %d"},
    {'A', OptionKind::toggle, &Settings::append_files, 38, "\nappend files(-A) = %d"},
    {'?', OptionKind::toggle, &Settings::ask_filenames, 70, "\nask for filenames(-?) = %d"},
    {'P', OptionKind::toggle, &Settings::pause_before_page, 12,
     "\npause before printing(-P) = %d"},
    {'T', OptionKind::toggle, &Settings::truncate_lines, 26, "\ntruncate long lines(-T) = %d"},
    {'H', OptionKind::toggle, &Settings::thinfont, 66, "\nthinfont(-H) =%d\n"},
};

// The option of this letter (upper case, or "?"); nullptr when none.
constexpr const OptionSpec* find_option(char letter) {
  for (const OptionSpec& option : OPTIONS)
    if (option.letter == letter) return &option;
  return nullptr;
}

}  // namespace tessel

#endif
