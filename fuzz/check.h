#ifndef TESSEL_FUZZ_CHECK_H
#define TESSEL_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

// An invariant the fuzzer must never break: abort loudly so libFuzzer
// keeps the input that broke it.
[[noreturn]] inline void invariant_broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

#define CHECK(cond)                          \
  do {                                       \
    if (!(cond)) invariant_broken(#cond);    \
  } while (0)

#endif
