#ifndef TESSEL_INPUT_INPUT_SOURCE_H
#define TESSEL_INPUT_INPUT_SOURCE_H

#include <memory>
#include <string>

#include "platform/byte_source.h"

namespace tessel {

struct InputSequence;

// The text of a file to print, decoded when the locale's text is UTF-8.
// A stream (a pipe, a terminal) whose text must be read more than once is
// first copied, and every later reading of that name reads the copy.
std::unique_ptr<ByteSource> open_input_source(InputSequence& seq, const std::string& name,
                                              bool read_again);

// The current file once more from its first byte.
std::unique_ptr<ByteSource> reopen_input_source(InputSequence& seq);

}  // namespace tessel

#endif
