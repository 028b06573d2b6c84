/*
 * Splits a PCL stream into runs of text and escape commands, reading through a ByteReader without
 * copying text. next() either hands out the bytes before the next ESC or parses one sequence
 * through read_escape, read_parameter, read_value and read_data. A combined sequence leaves
 * in_combined_ set, so later calls return its remaining parameters. Every failure goes through
 * fail(), which records the kind, message and offset of the ESC.
 */
#include "pcl/command_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "pcl/font_format.h"

namespace tessel::pcl {
namespace {

// Caps whole so the digit loop cannot overflow int64: 10^16 + 9 still fits.
constexpr std::int64_t kWholeLimit = 1'000'000'000'000'000;
// Keeps messages short; digits past this are still parsed, only not echoed.
constexpr std::size_t kValueTextLimit = 24;

// Byte classes: '!'..'/' starts a parameterized sequence, '`'..'~' is a group, '@'..'~' a
// parameter letter, of which only '@'..'^' (upper case) ends the sequence, and '0'..'~' completes
// a two-byte one.
bool is_parameterized(int byte) { return byte >= '!' && byte <= '/'; }
bool is_group(int byte) { return byte >= '`' && byte <= '~'; }
bool is_parameter(int byte) { return byte >= '@' && byte <= '~'; }
bool is_final(int byte) { return byte >= '@' && byte <= '^'; }
bool is_two_byte(int byte) { return byte >= '0' && byte <= '~'; }

// Visible ASCII stands as itself; any other byte, for example 1, becomes "\x01".
std::string printable(int byte) {
  if (byte >= 33 && byte < 127) return std::string(1, static_cast<char>(byte));
  static const char* hex = "0123456789ABCDEF";
  return std::string("\\x") + hex[(byte >> 4) & 15] + hex[byte & 15];
}

}  // namespace

std::string Command::name() const {
  std::string text = "ESC";
  if (parameterized != 0) {
    text += parameterized;
    if (group != 0) text += group;
    text += value_text;
  }
  if (final != 0) text += final;
  return text;
}

CommandReader::Kind CommandReader::next() {
  // After a lower-case parameter the next bytes continue the same sequence, so another value and
  // letter are read instead of looking for ESC.
  if (in_combined_) return read_parameter(false) ? Kind::kCommand : Kind::kError;
  std::string_view bytes = in_.available();
  if (bytes.empty()) {
    // An empty window is the true end only when no read failed.
    if (in_.read_error() == 0) return Kind::kEnd;
    fail(ReadError::Kind::unreadable, "");
    return Kind::kError;
  }
  if (bytes.front() != kEsc) {
    // The run stops at the next ESC or at the end of the buffered block, so long text can arrive
    // as several kText items; text_ points into the reader's buffer, which the next fill may
    // overwrite.
    const void* esc = std::memchr(bytes.data(), kEsc, bytes.size());
    std::size_t n = esc ? static_cast<std::size_t>(static_cast<const char*>(esc) - bytes.data())
                        : bytes.size();
    text_ = bytes.substr(0, n);
    text_offset_ = in_.offset();
    in_.consume(n);
    return Kind::kText;
  }
  return read_escape() ? Kind::kCommand : Kind::kError;
}

bool CommandReader::fail(ReadError::Kind kind, std::string what) {
  in_combined_ = false;
  // A read error outranks the given kind, since running out of data after a failed read would
  // otherwise look like cut_short.
  error_.kind = in_.read_error() != 0 ? ReadError::Kind::unreadable : kind;
  error_.what = std::move(what);
  error_.offset = command_.offset;
  error_.read_error = in_.read_error();
  return false;
}

bool CommandReader::malformed(int byte) {
  // get() returned -1, so the stream ended mid-sequence.
  if (byte < 0) return fail(ReadError::Kind::cut_short, "the stream ends inside the escape sequence");
  return fail(ReadError::Kind::malformed,
              "malformed escape sequence " + command_.name() + printable(byte));
}

bool CommandReader::read_escape() {
  // Starts from a blank command so no field of the previous one carries over.
  command_ = Command{};
  command_.offset = in_.offset();
  // Skips the ESC that next() already saw at the front of the window.
  in_.consume(1);
  int byte = in_.get();
  if (is_parameterized(byte)) {
    command_.parameterized = static_cast<char>(byte);
    // The group is optional; peek leaves a non-group byte for the value.
    if (is_group(in_.peek())) command_.group = static_cast<char>(in_.get());
    return read_parameter(true);
  }
  // For example ESC E: the second byte is the whole command.
  if (!is_two_byte(byte)) return malformed(byte);
  command_.final = static_cast<char>(byte);
  return true;
}

// One value and parameter letter. After the first, the command keeps its
// offset and its prefix.
bool CommandReader::read_parameter(bool first) {
  // Only the offset and prefix survive; value, data and letter start afresh.
  if (!first) {
    Command prefix{};
    prefix.offset = command_.offset;
    prefix.parameterized = command_.parameterized;
    prefix.group = command_.group;
    command_ = std::move(prefix);
  }
  read_value();
  int byte = in_.get();
  if (!is_parameter(byte)) return malformed(byte);
  // For ESC&l0l0E, the 'l' sets in_combined_ and gives final 'L'; the next call reads "0E", and
  // the upper-case 'E' clears it.
  in_combined_ = !is_final(byte);
  command_.final = static_cast<char>(std::toupper(byte));
  // Only a W letter carries data, whose length is the value just read.
  return command_.final != 'W' || read_data();
}

// [+|-] digits [. digits], every part optional.
void CommandReader::read_value() {
  int byte = in_.peek();
  if (byte == '+' || byte == '-') {
    command_.negative = byte == '-';
    command_.value_text += static_cast<char>(in_.get());
    command_.has_value = true;
  }
  double fraction = 0;
  double scale = 1;
  bool in_fraction = false;
  // One '.' is taken; a second one ends the value. Tracing "5.050": whole 5, then fraction 0,
  // 0.05, 0.05, so value is 5.05.
  for (byte = in_.peek(); std::isdigit(byte) || (byte == '.' && !in_fraction); byte = in_.peek()) {
    in_.consume(1);
    command_.has_value = true;
    if (command_.value_text.size() < kValueTextLimit) command_.value_text += static_cast<char>(byte);
    if (byte == '.') {
      in_fraction = true;
    } else if (in_fraction) {
      scale /= 10;
      fraction += (byte - '0') * scale;
    } else {
      // Once at the cap, further digits keep whole at 10^15.
      command_.whole = std::min(command_.whole * 10 + (byte - '0'), kWholeLimit);
    }
  }
  double magnitude = static_cast<double>(command_.whole) + fraction;
  command_.value = command_.negative ? -magnitude : magnitude;
}

bool CommandReader::read_data() {
  // A negative length is treated as no data.
  std::int64_t length = command_.negative ? 0 : command_.whole;
  // Rejects the length before reading, so no oversized buffer is filled.
  if (length > kMaxCommandData)
    return fail(ReadError::Kind::too_much_data,
                "data length " + command_.value_text + " of " + command_.name() + " exceeds " +
                    std::to_string(kMaxCommandData));
  in_.read(static_cast<std::size_t>(length), command_.data);
  // read() returns fewer bytes only at the end of the stream or after a failed read.
  if (command_.data.size() < static_cast<std::size_t>(length))
    return fail(ReadError::Kind::cut_short,
                "the stream ends inside the data of " + command_.name());
  return true;
}

bool download_commands_complete(std::string_view bytes) {
  ByteReader in(bytes);
  CommandReader reader(in);
  // A malformed sequence has already consumed its offending byte and cleared in_combined_, so the
  // loop goes on; any other error leaves the file incomplete.
  for (;;) {
    switch (reader.next()) {
      case CommandReader::Kind::kText:
      case CommandReader::Kind::kCommand:
        break;
      case CommandReader::Kind::kEnd:
        return true;
      case CommandReader::Kind::kError:
        if (reader.error().kind != ReadError::Kind::malformed) return false;
        break;
    }
  }
}

}  // namespace tessel::pcl
