/*
 * Gives the scripted keys in order, or -1 once they run out or standard input is kept off; only
 * read_key echoes the key into the text.
 */
#include "support/scripted_console.h"

namespace tessel {

int ScriptedConsole::next() {
  if (off_standard_input_ || next_key_ >= keys_.size()) return -1;
  return static_cast<unsigned char>(keys_[next_key_++]);
}

int ScriptedConsole::read_key() {
  int key = next();
  if (key >= 0) text_ += static_cast<char>(key);
  return key;
}

int ScriptedConsole::read_line_byte() { return next(); }

}  // namespace tessel
