#ifndef TESSEL_INPUT_INPUT_SEQUENCE_H
#define TESSEL_INPUT_INPUT_SEQUENCE_H

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/input_stream.h"
#include "input/utf8_text.h"
#include "platform/console.h"
#include "platform/file_identity.h"
#include "platform/spooled_copy.h"

namespace tessel {

// A stream that could not be copied to be read twice: which, and why.
struct CopyFailure {
  std::string source;  // "standard input", or the stream's name
  CopyProblem problem;
};

struct InputSequence {
  // The names and patterns to print, and the next one to open.
  std::vector<std::string> file_names;
  size_t file_index = 0;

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
  // The text of each file is read more than once (automargin, or a pass
  // over the even pages after the odd ones): a stream is then copied first.
  bool read_streams_again = false;
  // Those copies, by name, kept for the whole run.
  std::map<std::string, std::unique_ptr<SpooledCopy>> spooled_copies;
  InputStream input_stream;
  // A file was found but could not be opened or read to its end; the run
  // then ends with an error instead of reporting success.
  bool read_failed = false;
  // Why, when the file was a stream that could not be copied.
  std::optional<CopyFailure> copy_failure;
  // A name without wildcards led to no file; the others are printed, and
  // the run ends with an error.
  bool name_not_found = false;
  // The file the output goes into, when it is one: never read as input.
  std::optional<FileIdentity> output_identity;
};

enum class InputOpen { opened, none };

// Closes the current file and opens the next one the names lead to,
// announcing it on the console. A name without wildcards that leads to no
// file is reported there and passed over, with name_not_found set; a
// pattern that matches nothing is passed over in silence. A file that is
// found but cannot be opened ends the sequence, with read_failed set. When the file is standard
// input, the console's prompts are kept off it.
InputOpen open_next_input(InputSequence& seq, Console& console);

// The first name that is not a pattern and names the output file itself,
// which would be read while it grows; empty when there is none.
std::string input_that_is_the_output(const InputSequence& seq);

// Whether a name leads to the file that standard input is.
bool leads_to_standard_input(const std::string& name);

// Whether a name that is not a pattern leads to standard input, whose
// bytes are then text to print rather than keys.
bool names_standard_input(const InputSequence& seq);

// Reads the current file again from its start; when it cannot be opened
// again it reads as ended, with read_failed set.
void reopen_current_input(InputSequence& seq);

// Back to before the first name, for a second pass over the same files.
void restart_input_sequence(InputSequence& seq);

}  // namespace tessel

#endif
