#include "fontcheck/pcl_reader.h"

#include <string_view>

#include "pcl/font_format.h"

namespace tessel::pcl {
namespace {

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool at_end() const { return pos_ == bytes_.size(); }
  std::size_t pos() const { return pos_; }

  [[noreturn]] void fail(const std::string& what) const {
    throw FontFormatError(what + " at offset " + std::to_string(pos_));
  }

  // ESC, the group characters, a decimal number and the terminator.
  int command(std::string_view group, char terminator) {
    expect(pcl::kEsc, "ESC");
    for (char c : group) expect(static_cast<std::uint8_t>(c), std::string(1, c));
    long value = 0;
    const std::size_t digits_from = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] >= '0' && bytes_[pos_] <= '9' &&
           value <= pcl::kMaxCommandData)
      value = value * 10 + (bytes_[pos_++] - '0');
    if (pos_ == digits_from) fail("expected a number");
    if (value > pcl::kMaxCommandData) fail("number too large");
    expect(static_cast<std::uint8_t>(terminator), std::string(1, terminator));
    return static_cast<int>(value);
  }

  std::span<const std::uint8_t> take(int count) {
    if (bytes_.size() - pos_ < static_cast<std::size_t>(count))
      fail("data block runs past the end of the file");
    auto block = bytes_.subspan(pos_, static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return block;
  }

 private:
  void expect(std::uint8_t byte, const std::string& what) {
    if (pos_ >= bytes_.size()) fail("file ends where " + what + " was expected");
    if (bytes_[pos_] != byte) fail("expected " + what);
    ++pos_;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

int u8(std::span<const std::uint8_t> b, int at) { return b[static_cast<std::size_t>(at)]; }
int u16(std::span<const std::uint8_t> b, int at) { return u8(b, at) << 8 | u8(b, at + 1); }
int s16(std::span<const std::uint8_t> b, int at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16(b, at)));
}

FontHeader read_header(Cursor& in) {
  using namespace pcl;
  const int count = in.command(")s", 'W');
  if (count < kDescriptorSize) in.fail("font header shorter than 64 bytes");
  const auto d = in.take(count);
  FontHeader h;
  h.descriptor_size = u16(d, kSizeField);
  h.header_format = u8(d, kHeaderFormat);
  h.font_type = u8(d, kFontType);
  h.baseline = u16(d, kBaseline);
  h.cell_width = u16(d, kCellWidth);
  h.cell_height = u16(d, kCellHeight);
  h.orientation = u8(d, kOrientation);
  h.spacing = u8(d, kSpacing);
  h.symbol_set = u16(d, kSymbolSet);
  h.pitch = u16(d, kPitch);
  h.height = u16(d, kHeight);
  h.x_height = u16(d, kXHeight);
  h.text_height = u16(d, kTextHeight);
  h.text_width = u16(d, kTextWidth);
  h.first_code = u16(d, kFirstCode);
  h.last_code = u16(d, kLastCode);
  h.name.assign(d.begin() + kFontName, d.begin() + kFontName + kFontNameLength);
  h.copyright.assign(d.begin() + kDescriptorSize, d.end());
  return h;
}

void read_raster(Cursor& in, std::span<const std::uint8_t> raster, CharRecord& c) {
  const int row_bytes = (c.image.width + 7) / 8;
  if (static_cast<long>(raster.size()) != static_cast<long>(row_bytes) * c.image.height)
    in.fail("raster size does not match the character's width and height");
  for (int y = 0; y < c.image.height; ++y)
    for (int x = 0; x < row_bytes * 8; ++x) {
      const int byte = u8(raster, y * row_bytes + x / 8);
      const bool on = (byte & (0x80 >> (x % 8))) != 0;
      if (x < c.image.width) c.image.set(x, y, on);
      else if (on) c.padding_clean = false;
    }
}

CharRecord read_char(Cursor& in) {
  using namespace pcl;
  CharRecord c;
  c.offset = in.pos();
  c.code = in.command("*c", 'E');
  const int count = in.command("(s", 'W');
  if (count < kCharDescriptorSize) in.fail("character block shorter than its descriptor");
  const auto block = in.take(count);
  c.format = u8(block, kCharFormat);
  c.continuation = u8(block, kContinuation);
  c.descriptor_size = u8(block, kCharDescSize);
  c.char_class = u8(block, kCharClass);
  c.orientation = u8(block, kCharOrientation);
  c.reserved = u8(block, kCharReserved);
  c.delta_x = s16(block, kDeltaX);
  const int width = u16(block, kCharWidth);
  const int height = u16(block, kCharHeight);
  if (width < 1 || height < 1) in.fail("character without width or height");
  c.image = GlyphImage(width, height);
  c.image.left = s16(block, kLeftOffset);
  c.image.top = s16(block, kTopOffset);
  read_raster(in, block.subspan(kCharDescriptorSize), c);
  return c;
}

}  // namespace

SoftFont read_soft_font(std::span<const std::uint8_t> bytes) {
  Cursor in(bytes);
  SoftFont font;
  font.header = read_header(in);
  while (!in.at_end()) font.chars.push_back(read_char(in));
  return font;
}

}  // namespace tessel::pcl
