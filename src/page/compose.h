#ifndef TESSEL_PAGE_COMPOSE_H
#define TESSEL_PAGE_COMPOSE_H

#include "input/input_sequence.h"
#include "page/composer_state.h"
#include "settings/settings.h"

namespace tessel {

enum class NextFile { opened, none, stop };

// How the composer moves on when a file ends. The driver supplies it: a
// new file may change the layout and sends its set-up to the printer.
class FileSwitch {
 public:
  virtual ~FileSwitch() = default;
  // Opens the next input file; stop when the run must end at once.
  virtual NextFile open_next_file() = 0;
};

enum class PageEnd {
  more_input,   // the input goes on past this page
  input_done,   // the input is exhausted; this page holds its last text
  stopped,      // the file switch asked to stop
};

// Fills the page buffer with the next page of input, laid out by the
// settings as they stand when the page begins.
PageEnd compose_page(ComposerState& cs, const Settings& settings, InputSequence& input,
                     FileSwitch& files);

}  // namespace tessel

#endif
