#ifndef TESSEL_PAGE_CONTROL_BYTES_H
#define TESSEL_PAGE_CONTROL_BYTES_H

#include <bit>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessel {

// Every byte that text handling has to look at one by one (TAB, the line
// ends, the form feed, ESC, NUL) is a control byte, below 32. Text has few
// of them, so it is scanned a block at a time for the next one.
constexpr size_t kScanBlock = 16;

inline bool is_control_byte(char byte) { return static_cast<unsigned char>(byte) < 32; }

// Bit i is set when p[i] is a control byte, for the kScanBlock bytes at p.
// The byte-by-byte form serves where there is no vector unit, and as the
// reference the vector form is tested against.
inline uint32_t control_bytes_in_block_scalar(const char* p) {
  uint32_t mask = 0;
  for (size_t i = 0; i < kScanBlock; ++i)
    mask |= static_cast<uint32_t>(is_control_byte(p[i])) << i;
  return mask;
}

inline uint32_t bytes_equal_in_block_scalar(const char* p, char byte) {
  uint32_t mask = 0;
  for (size_t i = 0; i < kScanBlock; ++i) mask |= static_cast<uint32_t>(p[i] == byte) << i;
  return mask;
}

#if defined(__SSE2__)
static_assert(kScanBlock == sizeof(__m128i));

inline uint32_t control_bytes_in_block_sse2(const char* p) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // SSE2 compares bytes as signed numbers only; a byte below 32 is one
  // that the unsigned minimum with 31 leaves as it is.
  __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
  return static_cast<uint32_t>(_mm_movemask_epi8(low));
}

inline uint32_t bytes_equal_in_block_sse2(const char* p, char byte) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte))));
}
#endif

inline uint32_t control_bytes_in_block(const char* p) {
#if defined(__SSE2__)
  return control_bytes_in_block_sse2(p);
#else
  return control_bytes_in_block_scalar(p);
#endif
}

// The four blocks' masks fill one 64-bit mask.
static_assert(4 * kScanBlock == 64);

// The same for the 4 * kScanBlock bytes at p, in one 64-bit mask.
inline uint64_t control_bytes_in_4_blocks(const char* p) {
  auto block = [p](size_t i) {
    return static_cast<uint64_t>(control_bytes_in_block(p + i * kScanBlock)) << (i * kScanBlock);
  };
  return block(0) | block(1) | block(2) | block(3);
}

// Bit i is set when p[i] is the given byte, for the kScanBlock bytes at p.
inline uint32_t bytes_equal_in_block(const char* p, char byte) {
#if defined(__SSE2__)
  return bytes_equal_in_block_sse2(p, byte);
#else
  return bytes_equal_in_block_scalar(p, byte);
#endif
}

// The offset of the first control byte among the n bytes at p, or n.
// Reads whole blocks: up to kScanBlock - 1 bytes past p + n must be
// readable.
inline size_t find_control_byte(const char* p, size_t n) {
  for (size_t k = 0; k < n; k += kScanBlock) {
    uint32_t mask = control_bytes_in_block(p + k);
    if (mask != 0) {
      size_t at = k + static_cast<size_t>(std::countr_zero(mask));
      return at < n ? at : n;
    }
  }
  return n;
}

}  // namespace tessel

#endif
