#include "input/input_sequence.h"

#include <algorithm>

#include "job/job.h"
#include "page/compose.h"
#include "platform/dir_search.h"
#include "platform/file_identity.h"
#include "printer/printer.h"

namespace tessel {

namespace {

std::optional<FileIdentity> output_identity(const Job& job) {
  const auto& out = job.printer.output_stream;
  return out ? out->identity() : std::nullopt;
}

// A wildcard never matches the output: it may have been created by this
// very run, and would be read while it grows.
void pass_over_output(const Job& job, const std::string& prefix, std::vector<std::string>& matches) {
  auto output = output_identity(job);
  if (!output) return;
  std::erase_if(matches, [&](const std::string& name) { return file_identity(prefix + name) == output; });
}

}  // namespace

std::string input_that_is_the_output(const Job& job) {
  auto output = output_identity(job);
  if (!output) return {};
  for (const std::string& name : job.file_names)
    if (!is_pattern(name) && file_identity(name) == output) return name;
  return {};
}

int open_next_input(Job& job) {
  InputSequence& seq = job.input;
  job.composer.source_page_number = 0;
  if (seq.input_stream.state() != InputStream::State::none) {
    if (seq.input_stream.read_error()) seq.read_failed = true;
    seq.input_stream.finish();
    if (seq.next_match < seq.matches.size()) return open_input_file(job);
  }
  return open_next_pattern(job) == 0 ? 0 : 1;
}

int open_next_pattern(Job& job) {
  InputSequence& seq = job.input;
  while (job.file_index < job.file_names.size()) {
    seq.current_pattern = job.file_names[job.file_index++];
    seq.matches = find_matching_files(seq.current_pattern);
    seq.next_match = 0;
    seq.prefix_length = directory_prefix_length(seq.current_pattern);
    pass_over_output(job, seq.current_pattern.substr(0, seq.prefix_length), seq.matches);
    if (seq.matches.empty()) continue;
    return open_input_file(job);
  }
  seq.matches.clear();
  seq.next_match = 0;
  return 1;
}

int open_input_file(Job& job) {
  InputSequence& seq = job.input;
  seq.current_file_name = seq.current_pattern.substr(0, seq.prefix_length) +
                          seq.matches[seq.next_match++];
  job.console.write(format("printing %s\n", seq.current_file_name.c_str()));
  auto source = open_file_source(seq.current_file_name);
  if (!source) {
    seq.input_stream.finish();
    seq.read_failed = true;
    return 1;
  }
  seq.input_stream.open(std::move(source));
  if (job.settings.automargin != 0) measure_automargin(job);
  send_horizontal_setup(job, layout_of(job.settings));
  return 0;
}

}  // namespace tessel
