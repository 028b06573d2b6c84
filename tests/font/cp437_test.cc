/*
 * Checks that cp437_to_unicode gives one distinct character per code and fixed characters in each
 * range, and which codes needs_glyph marks as needing a glyph.
 */
#include "pcl/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace tessel::pcl {
namespace {

TEST(Cp437, EveryCodeHasItsOwnCharacter) {
  std::set<char32_t> seen;
  // insert reports false in second for a repeat, so any two codes sharing a character fail here.
  for (int code = 1; code <= 255; ++code)
    EXPECT_TRUE(seen.insert(cp437_to_unicode(code)).second) << "code " << code;
}

TEST(Cp437, LandmarksOfEachBlock) {
  const struct {
    int code;
    char32_t expected;
  } landmarks[] = {
      {1, 0x263A},   {31, 0x25BC},  {65, 'A'},     {127, 0x2302}, {128, 0x00C7},
      {175, 0x00BB}, {176, 0x2591}, {196, 0x2500}, {218, 0x250C}, {223, 0x2580},
      {224, 0x03B1}, {254, 0x25A0}, {255, 0x00A0},
  };
  for (const auto& l : landmarks) EXPECT_EQ(cp437_to_unicode(l.code), l.expected) << l.code;
}

TEST(Cp437, CodesThatNeedAGlyph) {
  for (int code : {0, 7, 8, 9, 10, 12, 13, 15, 27}) EXPECT_FALSE(needs_glyph(code)) << code;
  for (int code : {1, 6, 16, 26, 28, 31, 32, 127, 254, 255}) EXPECT_TRUE(needs_glyph(code)) << code;
}

}  // namespace
}  // namespace tessel::pcl
