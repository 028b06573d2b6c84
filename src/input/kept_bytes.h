#ifndef TESSEL_INPUT_KEPT_BYTES_H
#define TESSEL_INPUT_KEPT_BYTES_H

#include <cstddef>
#include <cstdint>

namespace tessel {

// Decoding UTF-8 mostly drops bytes: the continuation bytes of each
// character. These move the bytes of a block of kKeptBlock that are kept
// to the front, in order.
constexpr size_t kKeptBlock = 64;

// Moves the bytes at in whose bit is set in keep (bit i for byte i) to
// out, in order, and leaves what lies past them undefined: writes up to
// kKeptBlock bytes at out.
using MoveKept = void (*)(const char* in, uint64_t keep, char* out);

// Byte by byte, on any processor.
void move_kept_bytes(const char* in, uint64_t keep, char* out);

// Eight bytes at a time through a byte shuffle; nullptr where the
// processor has none.
MoveKept move_kept_shuffled();

// The fastest of the two this processor runs.
MoveKept best_move_kept();

}  // namespace tessel

#endif
