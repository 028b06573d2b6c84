#ifndef TESSEL_PAGE_COMPOSE_H
#define TESSEL_PAGE_COMPOSE_H

#include "input/input_sequence.h"
#include "page/composer_state.h"
#include "settings/settings.h"

namespace tessel {

// What opening the next input file came to: a file, with the layout it
// prints with; no file left; or stop when the run must end at once.
struct NextFile {
  enum Kind { opened, none, stop } kind;
  Layout layout{};
};

// How the composer moves on when a file ends. The driver supplies it: a
// new file may change the layout and sends its set-up to the printer.
class FileSwitch {
 public:
  virtual ~FileSwitch() = default;
  virtual NextFile open_next_file() = 0;
};

enum class PageEnd {
  more_input,   // the input goes on past this page
  input_done,   // the input is exhausted; this page holds its last text
  stopped,      // the file switch asked to stop
};

// Fills the page buffer with the next page of input: `lines` lines of
// rows, laid out as the file being read asks (`layout`); a file that
// begins the page brings its own layout.
PageEnd compose_page(ComposerState& cs, const Settings& settings, const PageLines& lines,
                     const Layout& layout, InputSequence& input, FileSwitch& files);

}  // namespace tessel

#endif
