// Arbitrary bytes through the UTF-8 decoding, read in arbitrary pieces.
//
// The first two bytes choose how many bytes each read of the file brings
// and how many the reader asks for; the rest is the text. Checked:
// - the text comes out the same however it is cut into reads, and the
//   same as the byte-by-byte decoding that a small output buffer forces
//   (the block decoding needs room for a whole block);
// - the control bytes (below 32, and 127) come out exactly as they went
//   in, in order, and no others appear: the composer's rules see the same
//   line ends, tabs, form feeds and escapes;
// - ASCII text comes out unchanged;
// - no character becomes more than Utf8Text::kMaxGlyphBytes bytes.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "input/utf8_source.h"
#include "input/utf8_text.h"
#include "support/memory_source.h"

#include "check.h"

namespace {

bool is_control(unsigned char b) { return b < 32 || b == 127; }

std::string controls(std::string_view text) {
  std::string found;
  for (unsigned char b : text)
    if (is_control(b)) found += static_cast<char>(b);
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const bool utf8_locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  if (!utf8_locale) invariant_broken("no C.UTF-8 locale");
  static auto text = std::make_shared<tessel::Utf8Text>();
  size_t chunk = 1 + data[0] % 64;
  size_t room = tessel::Utf8Text::kMaxGlyphBytes + data[1] % 200;
  std::string input(reinterpret_cast<const char*>(data + 2), size - 2);

  std::string whole = text->decode(input);
  tessel::Utf8Source source(std::make_unique<tessel::MemorySource>(input, chunk), text);
  std::string pieces;
  std::string buffer(room, '\0');
  for (ssize_t got; (got = source.read(buffer.data(), room)) != 0;) {
    CHECK(got > 0 && static_cast<size_t>(got) <= room);
    pieces.append(buffer.data(), static_cast<size_t>(got));
  }
  CHECK(pieces == whole);
  std::string careful;
  char small[32];  // less than a block: the careful path alone
  for (size_t at = 0; at < input.size();) {
    size_t produced;
    at += text->decode(input.data() + at, input.size() - at, true, small, sizeof small, produced);
    careful.append(small, produced);
  }
  CHECK(careful == whole);
  CHECK(controls(whole) == controls(input));
  bool ascii = true;
  for (unsigned char b : input) ascii = ascii && b < 0x80;
  if (ascii) CHECK(whole == input);
  CHECK(whole.size() <= input.size() * tessel::Utf8Text::kMaxGlyphBytes);
  return 0;
}
