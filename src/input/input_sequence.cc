#include "input/input_sequence.h"

#include <algorithm>

#include "platform/dir_search.h"

namespace tessel {
namespace {

// A wildcard never matches the output: it may have been created by this
// very run, and would be read while it grows.
void pass_over_output(const InputSequence& seq, const std::string& prefix,
                      std::vector<std::string>& matches) {
  if (!seq.output_identity) return;
  std::erase_if(matches, [&](const std::string& name) {
    return file_identity(prefix + name) == seq.output_identity;
  });
}

}  // namespace

std::string input_that_is_the_output(const InputSequence& seq) {
  if (!seq.output_identity) return {};
  for (const std::string& name : seq.file_names)
    if (!is_pattern(name) && file_identity(name) == seq.output_identity) return name;
  return {};
}

InputOpen open_next_input(InputSequence& seq, Console& console) {
  if (seq.input_stream.state() != InputStream::State::none) {
    if (seq.input_stream.read_error()) seq.read_failed = true;
    seq.input_stream.finish();
    if (seq.next_match < seq.matches.size()) return open_input_file(seq, console);
  }
  return open_next_pattern(seq, console);
}

InputOpen open_next_pattern(InputSequence& seq, Console& console) {
  while (seq.file_index < seq.file_names.size()) {
    seq.current_pattern = seq.file_names[seq.file_index++];
    seq.matches = find_matching_files(seq.current_pattern);
    seq.next_match = 0;
    seq.prefix_length = directory_prefix_length(seq.current_pattern);
    pass_over_output(seq, seq.current_pattern.substr(0, seq.prefix_length), seq.matches);
    if (seq.matches.empty()) continue;
    return open_input_file(seq, console);
  }
  seq.matches.clear();
  seq.next_match = 0;
  return InputOpen::none;
}

InputOpen open_input_file(InputSequence& seq, Console& console) {
  seq.current_file_name = seq.current_pattern.substr(0, seq.prefix_length) +
                          seq.matches[seq.next_match++];
  console.write(format("printing %s\n", seq.current_file_name.c_str()));
  auto source = open_file_source(seq.current_file_name);
  if (!source) {
    seq.input_stream.finish();
    seq.read_failed = true;
    return InputOpen::none;
  }
  seq.input_stream.open(std::move(source));
  return InputOpen::opened;
}

void reopen_current_input(InputSequence& seq) {
  seq.input_stream.finish();
  if (auto source = open_file_source(seq.current_file_name)) {
    seq.input_stream.open(std::move(source));
  } else {
    seq.read_failed = true;  // the file ends here; the run says so at its end
  }
}

void restart_input_sequence(InputSequence& seq) {
  seq.input_stream.reset();
  seq.file_index = 0;
}

}  // namespace tessel
