#ifndef TESSEL_RENDER_COMMAND_READER_H
#define TESSEL_RENDER_COMMAND_READER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/byte_reader.h"

namespace tessel::render {

// The largest block of data a PCL command may carry.
constexpr std::int64_t kMaxCommandData = 32767;

// One PCL escape sequence, or one parameter of a combined sequence: ESC&l0ll0E
// reads as three commands &l0L, &lL and &l0E, all at the offset of the ESC.
struct Command {
  std::uint64_t offset = 0;
  char parameterized = 0;  // '&', '*', '(', ')'; 0 for a two-byte sequence
  char group = 0;          // 'l', 'k', ...; 0 when there is none
  char final = 0;          // the parameter letter in upper case, or the
                           // second byte of a two-byte sequence
  bool has_value = false;
  bool negative = false;
  std::int64_t whole = 0;  // the value's integer part, at most 10^15
  double value = 0;        // the value with its fraction and sign
  std::string value_text;  // as written (cut short if absurdly long)
  std::vector<std::uint8_t> data;  // the bytes of a ...W command

  // "ESC&l5.050C", the way messages name the command.
  std::string name() const;
};

// Splits the stream into runs of text and commands.
class CommandReader {
 public:
  explicit CommandReader(ByteReader& in) : in_(in) {}

  enum class Kind { kText, kCommand, kEnd };
  // Reads the next item: text is a run of bytes without ESC, valid until the
  // next call, starting at text_offset(); a command is in command().
  Kind next();
  std::string_view text() const { return text_; }
  std::uint64_t text_offset() const { return text_offset_; }
  const Command& command() const { return command_; }

 private:
  void read_escape();
  void read_parameter(bool first);
  void read_value();
  void read_data();
  [[noreturn]] void malformed(int byte) const;

  ByteReader& in_;
  std::string_view text_;
  std::uint64_t text_offset_ = 0;
  Command command_;
  bool in_combined_ = false;  // the last parameter was lower case
};

}  // namespace tessel::render

#endif
