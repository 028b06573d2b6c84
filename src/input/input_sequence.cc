#include "input/input_sequence.h"

#include "input/input_source.h"
#include "job/job.h"
#include "page/compose.h"
#include "platform/dir_search.h"
#include "platform/file_kind.h"
#include "printer/printer.h"

namespace tessel {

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
    if (seq.matches.empty()) continue;
    seq.prefix_length = directory_prefix_length(seq.current_pattern);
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
  seq.footer_name = seq.utf8 ? seq.utf8->decode(seq.current_file_name) : seq.current_file_name;
  if (is_standard_input(seq.current_file_name)) job.console.keep_off_standard_input();
  // Automargin reads each file twice, and odd pages are followed by a pass
  // over the even ones.
  bool read_again = job.settings.automargin != 0 || job.settings.odd_even == 0;
  auto source = open_input_source(seq, seq.current_file_name, read_again);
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
