#ifndef TESSEL_INPUT_INPUT_SEQUENCE_H
#define TESSEL_INPUT_INPUT_SEQUENCE_H

#include <string>
#include <vector>

#include "input/input_stream.h"

namespace tessel {

struct Job;

struct InputSequence {
  std::string current_pattern;
  size_t prefix_length = 0;
  // The search record: the pattern's matches and the next one to deliver.
  std::vector<std::string> matches;
  size_t next_match = 0;
  std::string current_file_name;
  InputStream input_stream;
  // A file was found but could not be opened or read to its end; the run
  // then ends with an error instead of reporting success.
  bool read_failed = false;
};

// Closes the current file and opens the next one the names lead to;
// 0 when a file is open, non-zero when there is none.
int open_next_input(Job& job);

// The first name that is not a pattern and names the output file itself,
// which would be read while it grows; empty when there is none.
std::string input_that_is_the_output(const Job& job);

// The pieces of open_next_input, exposed for tests.
int open_next_pattern(Job& job);
int open_input_file(Job& job);

}  // namespace tessel

#endif
