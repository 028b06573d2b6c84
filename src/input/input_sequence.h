#ifndef TESSEL_INPUT_INPUT_SEQUENCE_H
#define TESSEL_INPUT_INPUT_SEQUENCE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "input/input_stream.h"
#include "input/utf8_text.h"
#include "platform/spooled_copy.h"

namespace tessel {

struct Job;

struct InputSequence {
  std::string current_pattern;
  size_t prefix_length = 0;
  // The search record: the pattern's matches and the next one to deliver.
  std::vector<std::string> matches;
  size_t next_match = 0;
  std::string current_file_name;
  // current_file_name as the page footer prints it: decoded like the text.
  std::string footer_name;
  // Set when the locale's text is UTF-8: the decoding of every input file.
  std::shared_ptr<Utf8Text> utf8;
  // Streams copied to be read again, by name, kept for the whole run: the
  // even pages' pass reads them once more.
  std::map<std::string, std::unique_ptr<SpooledCopy>> spooled_copies;
  InputStream input_stream;
  // A file was found but could not be opened or read to its end; the run
  // then ends with an error instead of reporting success.
  bool read_failed = false;
};

// Closes the current file and opens the next one the names lead to;
// 0 when a file is open, non-zero when there is none.
int open_next_input(Job& job);

// The pieces of open_next_input, exposed for tests.
int open_next_pattern(Job& job);
int open_input_file(Job& job);

}  // namespace tessel

#endif
