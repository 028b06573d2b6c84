#include "input/utf8_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/cp437_glyphs.h"
#include "input/kept_bytes.h"

namespace tessel {
namespace {

// The length of the sequence a lead byte begins; 0 when it begins none
// (a continuation byte, an overlong lead, or one past U+10FFFF).
constexpr size_t sequence_length(int lead) {
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF5 ? 4 : 0;
}

// Whether b may follow a lead byte: the ranges that keep out overlong
// forms, surrogates and code points past U+10FFFF.
bool second_byte_fits(unsigned char lead, unsigned char b) {
  switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return b >= 0x80 && b <= 0xBF;
  }
}

// How many of the available bytes at p, up to length, form the start of
// the sequence whose lead is p[0].
size_t valid_prefix(const unsigned char* p, size_t available, size_t length) {
  size_t k = 1;
  if (k < available && second_byte_fits(p[0], p[1])) ++k; else return k;
  while (k < available && k < length && (p[k] & 0xC0) == 0x80) ++k;
  return k;
}

// Whether the available bytes at p are the valid start of a sequence that
// goes on past them.
bool cut_off(const unsigned char* p, size_t available) {
  size_t length = sequence_length(p[0]);
  return length > available && valid_prefix(p, available, length) == available;
}

char32_t code_point(const unsigned char* p, size_t length) {
  char32_t c = p[0] & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) c = c << 6 | (p[k] & 0x3F);
  return c;
}

// Whether a transliteration can stand for one character: short, and
// without control bytes, whose meaning only the text's own may carry.
bool usable_spelling(const std::string& s) {
  return s.size() <= Utf8Text::kMaxGlyphBytes &&
         std::none_of(s.begin(), s.end(), [](char b) {
           auto u = static_cast<unsigned char>(b);
           return u < 32 || u == 127;
         });
}

}  // namespace

Utf8Text::Utf8Text()
    : by_last_two_(static_cast<uint8_t*>(std::calloc(2, kLastTwo))),
      move_kept_(best_move_kept()) {
  if (!by_last_two_) throw std::bad_alloc();
  for (int lead = 0; lead < 256; ++lead) {
    bool held = (lead >= 0xC2 && lead < 0xE0) || lead == 0xE2;
    after_lead_[lead] = by_last_two_.get() + (held ? 0 : kLastTwo);
  }
  for (char32_t c = 0x80; c < kCp437TableEnd; ++c) {
    if (uint8_t byte = cp437_byte(c)) remember_byte(c, byte);
  }
}

void Utf8Text::remember_byte(char32_t c, uint8_t byte) {
  auto last_two = [](char32_t high, char32_t low) {
    return (0x80 | (high & 0x3F)) | (0x80 | (low & 0x3F)) << 8;
  };
  if (c >= 0x80 && c < 0x800) {
    by_last_two_[last_two(c >> 6, c) | 0x40] = byte;  // the lead is C2 to DF
  } else if (c >> 12 == 2) {                         // the lead E2
    by_last_two_[last_two(c >> 6, c)] = byte;
  }
}

const Utf8Text::Recent& Utf8Text::look_up_spelling(char32_t c) {
  auto known = spellings_.find(c);
  if (known == spellings_.end()) {
    std::optional<std::string> spelled = transliteration_.spell(c);
    std::string s = spelled && usable_spelling(*spelled) ? *spelled : "?";
    known = spellings_.emplace(c, std::move(s)).first;
  }
  if (known->second.size() == 1) remember_byte(c, static_cast<uint8_t>(known->second[0]));
  Recent& recent = recent_[c % kRecent];
  recent.c = c;
  recent.size = static_cast<uint8_t>(known->second.size());
  std::memcpy(recent.bytes, known->second.data(), known->second.size());
  return recent;
}

size_t Utf8Text::take_character(const unsigned char* p, size_t available, char* out, size_t room,
                                size_t& produced) {
  size_t length = sequence_length(p[0]);
  if (length == 0 || valid_prefix(p, available, length) != length) return 0;
  char32_t c = code_point(p, length);
  if (uint8_t byte = cp437_byte(c)) {
    out[0] = static_cast<char>(byte);
    produced = 1;
    return length;
  }
  const Recent& s = recent_spelling(c);
  if (s.size > room) return kNoRoom;
  std::memcpy(out, s.bytes, s.size);
  produced = s.size;
  return length;
}

#if defined(__SSE2__)
namespace {

// Blocks of 64 bytes, and a bit mask with a bit for each byte of one.
using BlockMask = uint64_t;
constexpr size_t kBlockBytes = 64;

// Where the bytes of a block lie, bit i for byte i.
struct BlockMasks {
  BlockMask high = 0;          // from 0x80 on: not ASCII
  BlockMask continuation = 0;  // 10xxxxxx
  BlockMask lead3 = 0;         // 1110xxxx, a lead of 3 bytes
  // Leads left to the careful path: the overlong C0 and C1, E0 and ED
  // whose second byte has a narrower range, leads of 4 bytes, and the
  // bytes from F5 on that lead nothing.
  BlockMask careful = 0;
};

BlockMasks block_masks(const char* p) {
  auto load = [p](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
  auto bits = [](__m128i byte_mask, size_t at) {
    return BlockMask{static_cast<uint32_t>(_mm_movemask_epi8(byte_mask))} << at;
  };
  auto all = [](unsigned value) { return _mm_set1_epi8(static_cast<char>(value)); };
  BlockMasks m;
#pragma GCC unroll 4
  for (size_t at = 0; at < kBlockBytes; at += 16) m.high |= bits(load(at), at);
  if (m.high == 0) return m;
#pragma GCC unroll 4
  for (size_t at = 0; at < kBlockBytes; at += 16) {
    __m128i b = load(at);
    auto masked_is = [b, &all](unsigned mask, unsigned value) {
      return _mm_cmpeq_epi8(_mm_and_si128(b, all(mask)), all(value));
    };
    m.continuation |= bits(masked_is(0xC0, 0x80), at);
    m.lead3 |= bits(masked_is(0xF0, 0xE0), at);
    __m128i from_f0 = _mm_cmpeq_epi8(_mm_max_epu8(b, all(0xF0)), b);
    __m128i e0_or_ed = _mm_or_si128(_mm_cmpeq_epi8(b, all(0xE0)), _mm_cmpeq_epi8(b, all(0xED)));
    m.careful |= bits(_mm_or_si128(_mm_or_si128(from_f0, masked_is(0xFE, 0xC0)), e0_or_ed), at);
  }
  return m;
}

// The two bytes at p as a table index, the first the low byte.
uint32_t little_endian_16(const char* p) {
  uint16_t w;
  std::memcpy(&w, p, 2);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap16(w);
  return w;
}

void move16(char* to, const char* from) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

}  // namespace

// Decodes the characters of the kBlock bytes at in whose sequences are
// plain: 2 or 3 bytes long, complete, with leads that need no range check
// of their second byte. Where the block holds anything else (a stray or
// missing continuation byte, a sequence cut by the block's end, a lead of
// 4 bytes or one that needs checking) it stops there and returns how far
// it got; 0 leaves the next character to the careful path. It also stops
// after a character spelled with other than one byte.
//
// The masks tell where every character lies: the block's bytes are first
// moved without their continuation bytes, then each lead is overwritten
// with its character's byte, and neither step waits on the characters
// before. Reads 2 * kBlock bytes at in; writes up to kBlockRoom at out.
// Inlined into decode, whose loop calls it for every 64 bytes.
[[gnu::always_inline]] inline size_t Utf8Text::decode_block(const char* in, char* out,
                                                            size_t& produced) {
  static_assert(kBlock == kBlockBytes);
  BlockMasks m = block_masks(in);
  if (m.high == 0) {
    for (size_t at = 0; at < kBlock; at += 16) move16(out + at, in + at);
    produced = kBlock;
    return kBlock;
  }
  BlockMask leads = m.high & ~m.continuation;
  // The last two leads may run past the block, and the last byte is
  // always left to the next block, so that finding the first broken byte
  // never has to branch on there being none.
  BlockMask broken = m.careful | (leads & BlockMask{3} << 62) | BlockMask{1} << 63;
  BlockMask expected = (leads & ~broken) << 1 | m.lead3 << 2;
  broken |= m.continuation ^ expected;
  auto limit = static_cast<uint32_t>(std::countr_zero(broken));
  // A sequence the first broken byte belongs to is the careful path's.
  if (limit >= 1 && (leads >> (limit - 1) & 1)) {
    limit -= 1;
  } else if (limit >= 2 && (m.lead3 >> (limit - 2) & 1)) {
    limit -= 2;
  }
  BlockMask below_limit = (BlockMask{1} << limit) - 1;
  leads &= below_limit;
  move_kept_(in, ~m.continuation & below_limit, out);
  uint32_t dropped = 0;  // continuation bytes before the current lead
  for (; leads != 0; leads &= leads - 1) {
    auto k = static_cast<uint32_t>(std::countr_zero(leads));
    auto lead = static_cast<unsigned char>(in[k]);
    auto three = static_cast<uint32_t>(m.lead3 >> k & 1);
    uint8_t byte = after_lead_[lead][little_endian_16(in + k + three)];
    if (byte == 0) [[unlikely]] {
      const auto* sequence = reinterpret_cast<const unsigned char*>(in + k);
      const Recent& s = recent_spelling(code_point(sequence, 2 + three));
      if (s.size != 1) {
        std::memcpy(out + (k - dropped), s.bytes, kMaxGlyphBytes);
        produced = k - dropped + s.size;
        return k + 2 + three;
      }
      byte = static_cast<uint8_t>(s.bytes[0]);
    }
    out[k - dropped] = static_cast<char>(byte);
    dropped += 1 + three;
  }
  produced = limit - dropped;
  return limit;
}
#endif

size_t Utf8Text::decode(const char* in, size_t n, bool at_end, char* out, size_t room,
                        size_t& produced) {
  size_t i = 0;
  size_t o = 0;
  while (i < n && o < room) {
#if defined(__SSE2__)
    if (n - i >= 2 * kBlock && room - o >= kBlockRoom) {
      size_t made;
      size_t used = decode_block(in + i, out + o, made);
      i += used;
      o += made;
      if (used != 0) continue;
    }
#endif
    const auto* p = reinterpret_cast<const unsigned char*>(in + i);
    if (p[0] < 0x80) {
      out[o++] = in[i++];
      continue;
    }
    size_t made = 0;
    size_t used = take_character(p, n - i, out + o, room - o, made);
    if (used == kNoRoom) break;
    if (used != 0) {
      i += used;
      o += made;
    } else if (!at_end && cut_off(p, n - i)) {
      break;  // cut off: the next bytes may complete it
    } else {
      out[o++] = in[i++];
    }
  }
  produced = o;
  return i;
}

std::string Utf8Text::decode(std::string_view text) {
  std::string decoded;
  char out[4096];
  while (!text.empty()) {
    size_t produced;
    size_t used = decode(text.data(), text.size(), true, out, sizeof out, produced);
    decoded.append(out, produced);
    text.remove_prefix(used);
  }
  return decoded;
}

}  // namespace tessel
