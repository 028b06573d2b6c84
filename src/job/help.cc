/*
 * Holds the usage screen as a fixed table of lines and writes it to the console one line at a
 * time. The BAR macro joins the vertical rule between the two option columns into each entry by
 * string concatenation. It is undefined right after the table, so it reaches no other code.
 */
#include "job/command_line.h"

namespace tessel {
namespace {

// The vertical bar is code page 437's 0xB3, shown as its Unicode twin.
#define BAR "\u2502"

// Each entry is printed exactly as written. An entry that starts with "\n" gets a blank line above
// it, and the empty entry prints as one blank line.
constexpr const char* help_lines[] = {
    "TESSEL [options] filename [options] -- Prints ASCII file in 2 column format",
    "\nArguments may be in any order:",
    "filename =\\path\\name of file to print           " BAR,
    "-Lxx = Each column will be xx lines long        " BAR "   -Fx = Top Margin",
    "-Cxx = No more than xx consecutive blank lines  " BAR "   -Rx = Right Margin",
    "-Sxx = Skip xx pages before starting to print   " BAR,
    "-O   = Print only odd # pages                   " BAR "   -?  = Ask for filenames",
    "-E   = Print only even # pages                  " BAR "   ",
    "-Wxx = maximum number of characters/column      " BAR,
    "-P   = Pause before printing each page.         " BAR "    -Ux = Automargin",
    "-N   = Prints filename and page #               " BAR "    -Xx = Fixpage ",
    "-D   = Delimit each (source) page               " BAR "    -Bx = Biasfont",
    "-T   = Truncate long lines instead of wrap.     " BAR "    -A  = Append",
    "-Mxx = Left margin will be xx spaces wide.      " BAR "    -Z[]= Output to file",
    "-Y1  = View defaults                                 -Y2 = Customize defaults",
    "",
    "Defaults: Left Margin = 9 spaces; Top Margin = 4 lines",
    "          80 characters/column;96 lines/page;1 consecutive blank line;",
    "          no pause before printing page; do not number pages; wrap lines.",
};

#undef BAR

}  // namespace

void print_help(Console& console) {
  for (const char* line : help_lines) {
    console.write(line);
    // The newline is written separately, so no entry carries a trailing newline of its own.
    console.write("\n");
  }
}

}  // namespace tessel
