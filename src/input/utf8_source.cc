#include "input/utf8_source.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

}  // namespace

Utf8Source::Utf8Source(std::unique_ptr<ByteSource> raw, std::shared_ptr<Utf8Text> text)
    : raw_(std::move(raw)), text_(std::move(text)) {}

size_t Utf8Source::decode_held(char* out, size_t room) {
  size_t produced;
  held_start_ += text_->decode(held_.get() + held_start_, held(), raw_ended_, out, room, produced);
  return produced;
}

// Reads straight into the caller's buffer as long as the text is ASCII.
// From the first byte that is not, the bytes are set aside and decoded
// back into it, and later reads go to the side at once.
ssize_t Utf8Source::read(char* data, size_t size) {
  for (;;) {
    if (held() != 0) {
      if (size_t produced = decode_held(data, size)) return static_cast<ssize_t>(produced);
    }
    if (raw_ended_) return 0;
    if (decoding_) {
      if (!read_held(size)) return -1;
      continue;
    }
    // Nothing decodable is held: at most the start of a cut-off sequence,
    // which goes in front of the next bytes.
    size_t start = held();
    if (start != 0) std::memcpy(data, held_.get() + held_start_, start);
    held_start_ = held_end_ = 0;
    ssize_t got = raw_->read(data + start, size - start);
    if (got < 0) return -1;
    if (got == 0) {
      raw_ended_ = true;
      hold(data, start);
      continue;
    }
    size_t n = start + static_cast<size_t>(got);
    size_t ascii = ascii_run(data, n);
    if (ascii == n) return static_cast<ssize_t>(n);
    decoding_ = true;
    hold(data + ascii, n - ascii);
    size_t produced = decode_held(data + ascii, size - ascii);
    if (ascii + produced != 0) return static_cast<ssize_t>(ascii + produced);
  }
}

// Reads the next bytes behind what is held (at most a cut-off sequence);
// false on a read error.
bool Utf8Source::read_held(size_t size) {
  char* to = room_behind_held(size);
  ssize_t got = raw_->read(to, size);
  if (got > 0) held_end_ += static_cast<size_t>(got);
  if (got == 0) raw_ended_ = true;
  return got >= 0;
}

char* Utf8Source::room_behind_held(size_t size) {
  size_t kept = held();
  if (kept + size > held_capacity_) {
    auto bigger = std::make_unique<char[]>(kept + size);
    if (kept != 0) std::memcpy(bigger.get(), held_.get() + held_start_, kept);
    held_ = std::move(bigger);
    held_capacity_ = kept + size;
  } else if (kept != 0) {
    std::memmove(held_.get(), held_.get() + held_start_, kept);
  }
  held_start_ = 0;
  held_end_ = kept;
  return held_.get() + kept;
}

void Utf8Source::hold(const char* from, size_t n) {
  held_start_ = held_end_ = 0;
  if (n == 0) return;
  std::memcpy(room_behind_held(n), from, n);
  held_end_ = n;
}

}  // namespace tessel
