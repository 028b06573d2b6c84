#include "input/utf8_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/cp437_glyphs.h"

namespace tessel {
namespace {

// The offset of the first byte of the n at p that is not ASCII, or n.
// Most text is ASCII throughout, so it is looked at 64 bytes at a time.
size_t ascii_run(const char* p, size_t n) {
  size_t k = 0;
#if defined(__SSE2__)
  auto load = [p](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
  for (; k + 64 <= n; k += 64) {
    __m128i any = _mm_or_si128(_mm_or_si128(load(k), load(k + 16)),
                               _mm_or_si128(load(k + 32), load(k + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; k + 16 <= n; k += 16) {
    unsigned high = static_cast<unsigned>(_mm_movemask_epi8(load(k)));
    if (high != 0) return k + static_cast<size_t>(std::countr_zero(high));
  }
#endif
  while (k < n && static_cast<unsigned char>(p[k]) < 0x80) ++k;
  return k;
}

// The length of the sequence a lead byte begins; 0 when it begins none
// (a continuation byte, an overlong lead, or one past U+10FFFF).
size_t sequence_length(unsigned char lead) {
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

std::string_view Utf8Text::spelling(char32_t c) {
  auto known = spellings_.find(c);
  if (known != spellings_.end()) return known->second;
  std::optional<std::string> spelled = transliteration_.spell(c);
  std::string s = spelled && usable_spelling(*spelled) ? *spelled : "?";
  return spellings_.emplace(c, std::move(s)).first->second;
}

size_t Utf8Text::decode(const char* in, size_t n, bool at_end, char* out, size_t room,
                        size_t& produced) {
  size_t i = 0;
  size_t o = 0;
  while (i < n) {
    size_t ascii = std::min(ascii_run(in + i, n - i), room - o);
    std::memcpy(out + o, in + i, ascii);
    i += ascii;
    o += ascii;
    if (i == n || o == room) break;
    const auto* p = reinterpret_cast<const unsigned char*>(in + i);
    size_t length = sequence_length(p[0]);
    size_t valid = length != 0 ? valid_prefix(p, n - i, length) : 0;
    if (length != 0 && valid == length) {
      char32_t c = code_point(p, length);
      if (uint8_t byte = cp437_byte(c)) {
        out[o++] = static_cast<char>(byte);
      } else {
        std::string_view s = spelling(c);
        if (s.size() > room - o) break;
        std::memcpy(out + o, s.data(), s.size());
        o += s.size();
      }
      i += length;
    } else if (valid == n - i && !at_end) {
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
  char out[256];
  while (!text.empty()) {
    size_t produced;
    size_t used = decode(text.data(), text.size(), true, out, sizeof out, produced);
    decoded.append(out, produced);
    text.remove_prefix(used);
  }
  return decoded;
}

Utf8Source::Utf8Source(std::unique_ptr<ByteSource> raw, std::shared_ptr<Utf8Text> text)
    : raw_(std::move(raw)), text_(std::move(text)) {}

size_t Utf8Source::decode_held(char* out, size_t room) {
  size_t produced;
  held_start_ += text_->decode(held_.data() + held_start_, held(), raw_ended_, out, room, produced);
  return produced;
}

// Reads straight into the caller's buffer; only from the first byte that
// is not ASCII on are the bytes set aside and decoded back into it.
ssize_t Utf8Source::read(char* data, size_t size) {
  for (;;) {
    if (held() != 0) {
      if (size_t produced = decode_held(data, size)) return static_cast<ssize_t>(produced);
    }
    if (raw_ended_) return 0;
    // Nothing decodable is held: at most the start of a cut-off sequence,
    // which goes in front of the next bytes.
    size_t start = held();
    std::memcpy(data, held_.data() + held_start_, start);
    held_.clear();
    held_start_ = 0;
    ssize_t got = raw_->read(data + start, size - start);
    if (got < 0) return -1;
    if (got == 0) {
      raw_ended_ = true;
      held_.assign(data, start);
      continue;
    }
    size_t n = start + static_cast<size_t>(got);
    size_t ascii = ascii_run(data, n);
    if (ascii == n) return static_cast<ssize_t>(n);
    held_.assign(data + ascii, n - ascii);
    size_t produced = decode_held(data + ascii, size - ascii);
    if (ascii + produced != 0) return static_cast<ssize_t>(ascii + produced);
  }
}

}  // namespace tessel
