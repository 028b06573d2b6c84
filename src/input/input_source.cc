#include "input/input_source.h"

#include "input/input_sequence.h"
#include "input/read_ahead.h"
#include "input/utf8_source.h"
#include "platform/file_kind.h"

namespace tessel {
namespace {

// A file's bytes, and whether its reads always end by themselves (a
// regular file, or the copy of a stream), rather than wait for a writer.
struct RawSource {
  std::unique_ptr<ByteSource> source;
  bool reads_end = false;
};

RawSource raw_source(InputSequence& seq, const std::string& name, bool read_again) {
  auto copy = seq.spooled_copies.find(name);
  if (copy != seq.spooled_copies.end()) return {copy->second->open(), true};
  FileKind kind = file_kind(name);
  if (read_again && kind == FileKind::stream) {
    CopyProblem problem{};
    std::unique_ptr<SpooledCopy> made = SpooledCopy::make(name, problem);
    if (!made) {
      seq.copy_failure = CopyFailure{leads_to_standard_input(name) ? "standard input" : name, problem};
      return {};
    }
    return {seq.spooled_copies.emplace(name, std::move(made)).first->second->open(), true};
  }
  return {open_file_source(name), kind == FileKind::ordinary};
}

// Decoding costs as much as composing; where the file allows, it runs on
// a thread of its own, a block ahead of the composer.
std::unique_ptr<ByteSource> decoded(const InputSequence& seq, RawSource raw) {
  if (!raw.source || !seq.utf8) return std::move(raw.source);
  auto text = std::make_unique<Utf8Source>(std::move(raw.source), seq.utf8);
  if (!raw.reads_end) return text;
  return std::make_unique<ReadAhead>(std::move(text), InputStream::kReadSize);
}

}  // namespace

std::unique_ptr<ByteSource> open_input_source(InputSequence& seq, const std::string& name,
                                              bool read_again) {
  return decoded(seq, raw_source(seq, name, read_again));
}

std::unique_ptr<ByteSource> reopen_input_source(InputSequence& seq) {
  return decoded(seq, raw_source(seq, seq.current_file_name, false));
}

}  // namespace tessel
