#include <gtest/gtest.h>

#include "printer/font.h"

namespace tessel {
namespace {

TEST(FontName, DigitFollowsLinesAndBias) {
  struct Case { int lines, bias; bool thin; const char* name; };
  const Case cases[] = {
      {50, 0, false, "8font.2cl"},  {89, 0, false, "8font.2cl"},  {90, 0, false, "7font.2cl"},
      {96, 0, true, "7fons.2cl"},   {100, 0, false, "6font.2cl"}, {139, 0, false, "5font.2cl"},
      {159, 0, false, "4font.2cl"}, {179, 0, false, "3font.2cl"}, {219, 0, false, "2font.2cl"},
      {220, 0, false, "1font.2cl"}, {240, 0, false, "1font.2cl"}, {96, 1, false, "8font.2cl"},
      {96, 5, false, "8font.2cl"},  {96, -6, false, "1font.2cl"}, {96, -20, false, "1font.2cl"},
      {96, 32767, false, "8font.2cl"}, {96, -32768, false, "1font.2cl"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(font_file_name(c.lines, c.bias, c.thin), c.name) << c.lines << " " << c.bias;
}

}  // namespace
}  // namespace tessel
