#include "input/input_source.h"

#include "input/input_sequence.h"
#include "input/utf8_text.h"
#include "platform/file_kind.h"

namespace tessel {
namespace {

std::unique_ptr<ByteSource> raw_source(InputSequence& seq, const std::string& name,
                                       bool read_again) {
  auto copy = seq.spooled_copies.find(name);
  if (copy != seq.spooled_copies.end()) return copy->second->open();
  if (read_again && file_kind(name) == FileKind::stream) {
    std::unique_ptr<SpooledCopy> made = SpooledCopy::make(name);
    if (!made) return nullptr;
    return seq.spooled_copies.emplace(name, std::move(made)).first->second->open();
  }
  return open_file_source(name);
}

std::unique_ptr<ByteSource> decoded(const InputSequence& seq, std::unique_ptr<ByteSource> raw) {
  if (!raw || !seq.utf8) return raw;
  return std::make_unique<Utf8Source>(std::move(raw), seq.utf8);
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
