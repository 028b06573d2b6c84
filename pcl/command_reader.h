#ifndef TESSEL_PCL_COMMAND_READER_H
#define TESSEL_PCL_COMMAND_READER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pcl/byte_reader.h"

namespace tessel::pcl {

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

// What stopped the reader: the input could not be read (errno in
// read_error), the stream ends inside a sequence or its data, a sequence a
// printer cannot parse, or a command with more data than PCL allows. After
// a malformed sequence the reader can go on with the byte that follows.
struct ReadError {
  enum class Kind { unreadable, cut_short, malformed, too_much_data };
  Kind kind = Kind::cut_short;
  std::string what;  // "malformed escape sequence ESC&l5\x01"
  std::uint64_t offset = 0;
  int read_error = 0;
};

// Splits the stream into runs of text and commands.
class CommandReader {
 public:
  explicit CommandReader(ByteReader& in) : in_(in) {}

  enum class Kind { kText, kCommand, kEnd, kError };
  // Reads the next item: text is a run of bytes without ESC, valid until the
  // next call, starting at text_offset(); a command is in command(); what
  // went wrong is in error().
  Kind next();
  std::string_view text() const { return text_; }
  std::uint64_t text_offset() const { return text_offset_; }
  const Command& command() const { return command_; }
  const ReadError& error() const { return error_; }

 private:
  bool read_escape();
  bool read_parameter(bool first);
  void read_value();
  bool read_data();
  bool fail(ReadError::Kind kind, std::string what);
  bool malformed(int byte);

  ByteReader& in_;
  std::string_view text_;
  std::uint64_t text_offset_ = 0;
  Command command_;
  ReadError error_;
  bool in_combined_ = false;  // the last parameter was lower case
};

// True when every command of a soft font file that carries data (the font
// header and each character, ending in "W") is followed by all the bytes
// it declares, within what PCL allows. A file cut short would make the
// printer take what follows as font data. Bytes outside escape sequences,
// and sequences no printer parses, are passed over; an empty file is whole.
bool download_commands_complete(std::string_view bytes);

}  // namespace tessel::pcl

#endif
