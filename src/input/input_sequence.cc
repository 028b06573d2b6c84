/*
 * Walks the list of names and wildcard patterns, expanding each into its matches and opening one
 * match at a time into seq.input_stream. open_next_input is the entry point: it closes the current
 * file, then takes the next match of the current pattern or moves on to the next pattern. All
 * state lives in InputSequence: file_index runs over the names, next_match runs over the current
 * pattern's matches, and prefix_length gives the directory part that is put in front of each
 * match. Failures set flags instead of stopping the run.
 */
#include "input/input_sequence.h"

#include <algorithm>

#include "input/input_source.h"
#include "platform/dir_search.h"
#include "platform/file_kind.h"
#include "platform/format.h"

namespace tessel {
namespace {

// A wildcard never matches the output: it may have been created by this
// very run, and would be read while it grows.
void pass_over_output(const InputSequence& seq, const std::string& prefix,
                      std::vector<std::string>& matches) {
  // Each match is joined to the pattern's directory prefix before its identity is compared, since
  // matches are names within that directory.
  if (!seq.output_identity) return;
  std::erase_if(matches, [&](const std::string& name) {
    return file_identity(prefix + name) == seq.output_identity;
  });
}

// A name without wildcards that leads to nothing printable is a mistake
// to report, unlike a pattern that matches nothing. An empty name (two
// separators in a row on the typed line) names nothing.
void report_unprintable_name(InputSequence& seq, Console& console) {
  const std::string& name = seq.current_pattern;
  if (name.empty() || is_pattern(name)) return;
  std::string shown = printable_name(name);
  if (file_kind(name) == FileKind::unusable)
    console.write(format("%s is not a file\n", shown.c_str()));
  else
    console.write(format("cannot find %s\n", shown.c_str()));
  seq.name_not_found = true;
}

}  // namespace

bool leads_to_standard_input(const std::string& name) {
  std::optional<FileIdentity> file = file_identity(name);
  // Both sides may be empty, so the name's own identity is checked first; a name that leads
  // nowhere never counts as standard input.
  return file && file == file_identity(0);
}

bool names_standard_input(const InputSequence& seq) {
  return std::any_of(seq.file_names.begin(), seq.file_names.end(), [](const std::string& name) {
    return !is_pattern(name) && leads_to_standard_input(name);
  });
}

std::string input_that_is_the_output(const InputSequence& seq) {
  if (!seq.output_identity) return {};
  for (const std::string& name : seq.file_names)
    if (!is_pattern(name) && file_identity(name) == seq.output_identity) return name;
  return {};
}

namespace {

InputOpen open_input_file(InputSequence& seq, Console& console);

InputOpen open_next_pattern(InputSequence& seq, Console& console) {
  while (seq.file_index < seq.file_names.size()) {
    // file_index advances before the search, so a pattern with no matches is passed over and not
    // tried again.
    seq.current_pattern = seq.file_names[seq.file_index++];
    seq.matches = find_matching_files(seq.current_pattern);
    seq.next_match = 0;
    seq.prefix_length = directory_prefix_length(seq.current_pattern);
    pass_over_output(seq, seq.current_pattern.substr(0, seq.prefix_length), seq.matches);
    if (seq.matches.empty()) {
      report_unprintable_name(seq, console);
      continue;
    }
    return open_input_file(seq, console);
  }
  // Clearing the matches means that once the names run out, every later call comes back here and
  // returns none again.
  seq.matches.clear();
  seq.next_match = 0;
  return InputOpen::none;
}

InputOpen open_input_file(InputSequence& seq, Console& console) {
  seq.current_file_name = seq.current_pattern.substr(0, seq.prefix_length) +
                          seq.matches[seq.next_match++];
  console.write(format("printing %s\n", printable_name(seq.current_file_name).c_str()));
  seq.footer_name = seq.utf8 ? seq.utf8->decode(seq.current_file_name) : seq.current_file_name;
  // This is done before the open, so that prompts stop using standard input once it becomes text
  // to print.
  if (leads_to_standard_input(seq.current_file_name)) console.keep_off_standard_input();
  auto source = open_input_source(seq, seq.current_file_name, seq.read_streams_again);
  if (!source) {
    // The stream is marked finished rather than left as it was, so reads report the end.
    seq.input_stream.finish();
    seq.read_failed = true;
    return InputOpen::none;
  }
  seq.input_stream.open(std::move(source));
  return InputOpen::opened;
}

}  // namespace

InputOpen open_next_input(InputSequence& seq, Console& console) {
  if (seq.input_stream.state() != InputStream::State::none) {
    // The flag is read before finish, because only a later open clears it.
    if (seq.input_stream.read_error()) seq.read_failed = true;
    seq.input_stream.finish();
    // Any matches left from the current pattern are opened before the next name is searched.
    if (seq.next_match < seq.matches.size()) return open_input_file(seq, console);
  }
  return open_next_pattern(seq, console);
}

void reopen_current_input(InputSequence& seq) {
  seq.input_stream.finish();
  if (auto source = reopen_input_source(seq)) {
    seq.input_stream.open(std::move(source));
  } else {
    seq.read_failed = true;  // the file ends here; the run says so at its end
  }
}

void restart_input_sequence(InputSequence& seq) {
  // reset leaves the state at none, so the next open_next_input skips the close and searches again
  // from the first name.
  seq.input_stream.reset();
  seq.file_index = 0;
}

}  // namespace tessel
