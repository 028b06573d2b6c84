#ifndef TESSEL_INPUT_UTF8_TEXT_H
#define TESSEL_INPUT_UTF8_TEXT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "input/kept_bytes.h"
#include "platform/transliteration.h"

namespace tessel {

// UTF-8 text turned into the bytes our fonts print, one code page 437 byte
// for each character that the code page has, so that everything after
// this counts characters by counting bytes:
// - ASCII, control bytes included, stays as it is;
// - a character of the code page becomes its byte (é 0x82, ┌ 0xDA);
// - any other character becomes its transliteration (“ ” to ", € to EUR),
//   or "?" when it has none;
// - a byte that does not belong to a valid UTF-8 sequence stays as it is,
//   so that text already in code page 437 still prints.
class Utf8Text {
 public:
  // The most bytes one character turns into; a longer transliteration
  // prints as "?".
  static constexpr size_t kMaxGlyphBytes = 8;

  Utf8Text();

  // Decodes from the n bytes at in into out, which has room bytes, as far
  // as both allow; produced tells how many bytes were written, the result
  // how many were used. Without at_end, a sequence cut off by the end of
  // the bytes is left unused, to be completed by the bytes that follow.
  size_t decode(const char* in, size_t n, bool at_end, char* out, size_t room,
                size_t& produced);

  // A whole text at once, such as a file name.
  std::string decode(std::string_view text);

 private:
  static constexpr size_t kNoRoom = ~size_t{0};
  // Decodes the character at p into out, checking every byte: the bytes
  // used, 0 when they are no valid character, kNoRoom when its spelling
  // does not fit.
  size_t take_character(const unsigned char* p, size_t available, char* out, size_t room,
                        size_t& produced);
  // Bytes decoded as one block, and the room it needs: one byte for each
  // byte it decodes, and a last character's spelling.
  static constexpr size_t kBlock = kKeptBlock;
  static constexpr size_t kBlockRoom = kBlock + kMaxGlyphBytes;
  size_t decode_block(const char* in, char* out, size_t& produced);

  // The one byte a character prints as, indexed by the last two bytes of
  // its sequence (the first as the low byte): for those of 2 bytes
  // (U+0080 to U+07FF), and those of 3 bytes that begin with E2 (U+2000
  // to U+2FFF: box drawing, blocks, quotes and dashes among them); the
  // two sets of indexes never meet. 0 where it is not known yet: the table
  // starts with the code page's characters and learns a one-byte
  // transliteration when it is first looked up. Past kLastTwo, zeros for
  // the other leads. after_lead_ gives each lead its table; the few lines
  // text uses stay in the first-level cache.
  static constexpr size_t kLastTwo = 0x10000;
  // From calloc, whose fresh pages cost nothing until written: the
  // table's few used lines touch a handful of them.
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> by_last_two_;
  std::array<const uint8_t*, 256> after_lead_{};
  void remember_byte(char32_t c, uint8_t byte);
  MoveKept move_kept_;
  Transliteration transliteration_;
  std::unordered_map<char32_t, std::string> spellings_;
  // The spellings last looked up, by code point modulo kRecent: a text
  // uses few characters outside the code page, and mostly the same ones.
  static constexpr size_t kRecent = 64;
  struct Recent {
    char32_t c = ~char32_t{0};
    uint8_t size = 0;
    char bytes[kMaxGlyphBytes] = {};
  };
  std::array<Recent, kRecent> recent_{};
  // The spelling of c, as a whole kMaxGlyphBytes to move at once.
  const Recent& recent_spelling(char32_t c) {
    const Recent& recent = recent_[c % kRecent];
    return recent.c == c ? recent : look_up_spelling(c);
  }
  const Recent& look_up_spelling(char32_t c);
};

}  // namespace tessel

#endif
