#ifndef TESSEL_PRINTER_PAPER_H
#define TESSEL_PRINTER_PAPER_H

#include <optional>
#include <string_view>

namespace tessel {

// The sheets the page geometry is made for. Letter is also what a page is
// made for when the paper is not known, so those jobs stay as they always
// were.
enum class Paper { letter, a4 };

// The paper a name means: libpaper's names ("a4", "letter") and CUPS's
// media names ("iso_a4_210x297mm"), in any letter case. An empty name is
// paper not known, printed as letter; legal, as wide as letter, prints as
// letter too. Nothing for any other size: its page is not made here.
std::optional<Paper> paper_named(std::string_view name);

// The horizontal space, in 1/120 inch, shared by the columns of a row: the
// width of the printer's logical page on that paper, in whole 120ths.
double page_width_120ths(Paper paper);

// The command that tells the printer the paper at the start of the job;
// none for letter, whose jobs carry no such command.
std::string_view page_size_command(Paper paper);

}  // namespace tessel

#endif
