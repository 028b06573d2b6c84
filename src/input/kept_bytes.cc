#include "input/kept_bytes.h"

#include <array>

#if defined(__GNUC__) && defined(__x86_64__)
#define TESSEL_HAVE_SHUFFLE 1
#include <tmmintrin.h>
#endif

namespace tessel {

void move_kept_bytes(const char* in, uint64_t keep, char* out) {
  size_t o = 0;
  for (size_t i = 0; i < kKeptBlock; ++i) {
    out[o] = in[i];
    o += keep >> i & 1;
  }
}

#if defined(TESSEL_HAVE_SHUFFLE)
namespace {

// For each mask of 8 bytes, the shuffle that takes the kept ones to the
// front (byte j of the entry is where the j-th kept byte comes from), and
// how many there are.
struct Shuffles {
  std::array<uint64_t, 256> order{};
  std::array<uint8_t, 256> count{};
};

constexpr Shuffles make_shuffles() {
  Shuffles s;
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned j = 0;
    for (unsigned b = 0; b < 8; ++b) {
      if (mask >> b & 1) s.order[mask] |= uint64_t{b} << (8 * j++);
    }
    s.count[mask] = static_cast<uint8_t>(j);
  }
  return s;
}

constexpr Shuffles kShuffles = make_shuffles();

__attribute__((target("ssse3"))) void move_kept_ssse3(const char* in, uint64_t keep, char* out) {
#pragma GCC unroll 8
  for (size_t at = 0; at < kKeptBlock; at += 8) {
    unsigned mask = keep >> at & 0xFF;
    __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at));
    __m128i order = _mm_cvtsi64_si128(static_cast<long long>(kShuffles.order[mask]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, order));
    out += kShuffles.count[mask];
  }
}

}  // namespace

MoveKept move_kept_shuffled() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") ? move_kept_ssse3 : nullptr;
}
#else
MoveKept move_kept_shuffled() { return nullptr; }
#endif

MoveKept best_move_kept() {
  MoveKept shuffled = move_kept_shuffled();
  return shuffled != nullptr ? shuffled : move_kept_bytes;
}

}  // namespace tessel
