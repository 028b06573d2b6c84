/*
 * Parses a soft font download into a SoftFont, stopping with FontFormatError at the first thing
 * out of place. Commands wraps the command reader with one step of lookahead. read_soft_font reads
 * the header block, then asks at_end whether another command follows; if one does, read_char
 * consumes the ESC *c#E and ESC (s#W pair. Each expect call checks the command's letters and
 * number before any block data is decoded.
 */
#include "fontcheck/pcl_reader.h"

#include <string>
#include <string_view>

#include "pcl/command_reader.h"
#include "pcl/font_format.h"

namespace tessel::pcl {
namespace {

// The commands of the file in turn, each one checked against what must
// come next.
class Commands {
 public:
  explicit Commands(std::span<const std::uint8_t> bytes)
      : in_(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
        reader_(in_) {}

  // Reads the next command only if none is waiting, and leaves it waiting, so repeated calls and
  // the following expect all see the same command.
  bool at_end() {
    if (!peeked_) kind_ = reader_.next();
    peeked_ = true;
    return kind_ == CommandReader::Kind::kEnd;
  }

  // Where the command at_end() found starts.
  std::uint64_t offset() const { return reader_.command().offset; }

  [[noreturn]] void fail(const std::string& what, std::uint64_t at) const {
    throw FontFormatError(what + " at offset " + std::to_string(at));
  }

  // The next command, which must be ESC, the group characters, a number of
  // at most kMaxCommandData and the terminator.
  const Command& expect(char parameterized, char group, char terminator) {
    // Takes the command that at_end peeked, if there is one, and otherwise reads a fresh one;
    // either way nothing is left waiting.
    if (!peeked_) kind_ = reader_.next();
    peeked_ = false;
    if (kind_ == CommandReader::Kind::kError) fail(reader_.error().what, reader_.error().offset);
    if (kind_ == CommandReader::Kind::kEnd)
      fail("file ends where a command was expected", in_.offset());
    if (kind_ == CommandReader::Kind::kText)
      fail("text where a command was expected", reader_.text_offset());
    const Command& c = reader_.command();
    // For parameterized ')', group 's' and terminator 'W' this gives the text ESC)s#W.
    const std::string wanted = std::string("ESC") + parameterized + group + "#" + terminator;
    if (c.parameterized != parameterized || c.group != group || c.final != terminator)
      fail("expected " + wanted + ", found " + c.name(), c.offset);
    if (!c.has_value || c.negative || c.whole > kMaxCommandData)
      fail("expected a number from 0 to " + std::to_string(kMaxCommandData) + " in " + c.name(),
           c.offset);
    return c;
  }

 private:
  // Must stay declared before reader_, which the constructor builds on it.
  ByteReader in_;
  CommandReader reader_;
  CommandReader::Kind kind_ = CommandReader::Kind::kEnd;
  bool peeked_ = false;
};

FontHeader read_header(Commands& in) {
  const Command& c = in.expect(')', 's', 'W');
  if (c.data.size() < static_cast<std::size_t>(kDescriptorSize))
    in.fail("font header shorter than 64 bytes", c.offset);
  return read_font_descriptor(c.data);
}

void read_raster(std::span<const std::uint8_t> raster, CharRecord& c) {
  // Rows are padded to whole bytes: a width of 10 gives 2 bytes, and columns 10 to 15 are padding
  // that must be zero, or padding_clean is cleared.
  const int row_bytes = (c.image.width + 7) / 8;
  for (int y = 0; y < c.image.height; ++y)
    for (int x = 0; x < row_bytes * 8; ++x) {
      const int byte = unsigned8(raster, y * row_bytes + x / 8);
      const bool on = (byte & (0x80 >> (x % 8))) != 0;
      if (x < c.image.width) c.image.set(x, y, on);
      else if (on) c.padding_clean = false;
    }
}

CharRecord read_char(Commands& in) {
  CharRecord c;
  // Taken before expect consumes the command; at_end has just peeked it, so this is where its ESC
  // *c#E starts.
  c.offset = in.offset();
  c.code = static_cast<int>(in.expect('*', 'c', 'E').whole);
  const Command& block = in.expect('(', 's', 'W');
  if (block.data.size() < static_cast<std::size_t>(kCharDescriptorSize))
    in.fail("character block shorter than its descriptor", block.offset);
  const CharDescriptor d = read_char_descriptor(block.data);
  c.format = d.format;
  c.continuation = d.continuation;
  c.descriptor_size = d.descriptor_size;
  c.char_class = d.char_class;
  c.orientation = d.orientation;
  c.reserved = d.reserved;
  c.delta_x = d.delta_x;
  if (d.width < 1 || d.height < 1) in.fail("character without width or height", block.offset);
  const auto raster = std::span(block.data).subspan(kCharDescriptorSize);
  // The raster must be exactly height rows of the descriptor's row bytes; neither extra nor
  // missing bytes are accepted.
  if (static_cast<long>(raster.size()) != static_cast<long>(d.row_bytes()) * d.height)
    in.fail("raster size does not match the character's width and height", block.offset);
  c.image = GlyphImage(d.width, d.height);
  c.image.left = d.left;
  c.image.top = d.top;
  read_raster(raster, c);
  return c;
}

}  // namespace

SoftFont read_soft_font(std::span<const std::uint8_t> bytes) {
  Commands in(bytes);
  SoftFont font;
  font.header = read_header(in);
  while (!in.at_end()) font.chars.push_back(read_char(in));
  return font;
}

}  // namespace tessel::pcl
