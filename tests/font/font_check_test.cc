/*
 * Runs check_soft_font against the generated font files and against one font damaged in known
 * ways. Fonts are read from TESSEL_FONT_DIR; the damage helpers find the header and first
 * character descriptor by scanning for escape sequences, patch big-endian fields and then rewrite
 * the CRC so that only the intended rule fails. Mismatched cell_limits show that the size and
 * pitch rules follow the digit and the thin flag.
 */
#include "fontcheck/font_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "pcl/crc32.h"
#include "pcl/font_size.h"
#include "pcl/font_format.h"

namespace tessel::pcl {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes load(int digit, bool thin) {
  const std::string path = std::string(TESSEL_FONT_DIR) + "/" + font_file_name(digit, thin);
  std::ifstream in(path, std::ios::binary);
  // A missing file yields empty bytes rather than stopping here, so the later checks on the font
  // fail instead.
  EXPECT_TRUE(in) << "missing " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const auto& p : problems) text += p + "\n";
  return text;
}

bool mentions(const std::vector<std::string>& problems, const std::string& part) {
  return std::any_of(problems.begin(), problems.end(),
                     [&](const std::string& p) { return p.find(part) != std::string::npos; });
}

// Where the first character's descriptor starts: after its ESC *c#E and
// ESC (s#W, found by the 'W' that ends the second command.
std::size_t first_descriptor(const Bytes& font) {
  const std::size_t first_char = std::search(font.begin(), font.end(),
                                             std::begin("\x1b*c"), std::end("\x1b*c") - 1) -
                                 font.begin();
  const auto after = std::find(font.begin() + static_cast<long>(first_char) + 4, font.end(), 'W');
  return static_cast<std::size_t>(after - font.begin()) + 1;
}

// Where the 64-byte descriptor starts: after the header's ESC )s#W.
std::size_t header_start(const Bytes& font) {
  return static_cast<std::size_t>(std::find(font.begin(), font.end(), 'W') - font.begin()) + 1;
}

// Writes a fresh CRC, so that only the rule under test can object.
void reseal(Bytes& font) {
  const std::string_view tag = pcl::kCrcTag;
  auto at = std::search(font.begin(), font.end(), tag.begin(), tag.end()) +
            static_cast<long>(tag.size());
  // The digit field is zeroed before hashing, so the CRC is taken over the font with zeros in
  // place of its own digits.
  std::fill(at, at + pcl::kCrcDigits, '0');
  char digits[pcl::kCrcDigits + 1];
  // The buffer holds one byte more than the digits for snprintf's NUL, which is not copied into
  // the font.
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(crc32(font)));
  std::copy(digits, digits + pcl::kCrcDigits, at);
}

class GeneratedFont : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(GeneratedFont, PassesEveryRule) {
  const auto [digit, thin] = GetParam();
  const Bytes font = load(digit, thin);
  ASSERT_FALSE(font.empty());
  const auto problems = check_soft_font(font, cell_limits(digit, thin));
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, GeneratedFont,
                         testing::Combine(testing::Range(1, 9), testing::Bool()));

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  const char* expected;  // part of the problem the checker must report
};

// Lets gtest print a Damage by its name instead of its raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedFont : public testing::TestWithParam<Damage> {};

TEST_P(DamagedFont, IsRejected) {
  Bytes font = load(5, false);
  // The undamaged font must pass first, so any reported problem comes from the damage.
  ASSERT_TRUE(check_soft_font(font, cell_limits(5, false)).empty());
  GetParam().apply(font);
  const auto problems = check_soft_font(font, cell_limits(5, false));
  EXPECT_TRUE(mentions(problems, GetParam().expected)) << joined(problems);
}

void set_u16(Bytes& font, std::size_t at, int value) {
  // Big-endian: 300 is written as 0x01 then 0x2C.
  font[at] = static_cast<std::uint8_t>(value >> 8);
  font[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// The first two damages leave the CRC stale, so the CRC rule is expected to catch them; the rest
// call reseal so that only the rule they target can object.
const Damage kDamages[] = {
    {"one raster byte changed", [](Bytes& f) { f[f.size() - 3] ^= 0x10; }, "CRC"},
    {"one header byte changed", [](Bytes& f) { f[header_start(f) + pcl::kFontType] = 1; }, "CRC"},
    {"byte 26 put into a raster", [](Bytes& f) { f[f.size() - 2] = 26; }, "byte 26"},
    {"last byte cut off", [](Bytes& f) { f.pop_back(); }, "ends inside the data"},
    {"cut inside the header", [](Bytes& f) { f.resize(40); }, "ends inside the data"},
    {"cut inside a command", [](Bytes& f) { f.resize(first_descriptor(f) - 1); },
     "ends inside the escape sequence"},
    {"raster size not matching the declared height",
     [](Bytes& f) {
       const std::size_t d = first_descriptor(f);
       // Only the low byte is read, so for a height under 255 the field grows by one, e.g. 20
       // becomes 21, and no longer matches the raster that follows.
       set_u16(f, d + pcl::kCharHeight, (f[d + pcl::kCharHeight + 1] + 1));
       reseal(f);
     },
     "raster size"},
    {"glyph moved past the right edge of its cell",
     [](Bytes& f) {
       set_u16(f, first_descriptor(f) + pcl::kLeftOffset, 14);
       reseal(f);
     },
     "overflows its cell"},
    {"glyph raised above the cell",
     [](Bytes& f) {
       set_u16(f, first_descriptor(f) + pcl::kTopOffset, 30);
       reseal(f);
     },
     "overflows its cell"},
    {"character command garbled",
     [](Bytes& f) {
       // This byte is the 'W' that ends the character's ESC (s#W command, the same byte the
       // cut-inside-a-command damage drops.
       f[first_descriptor(f) - 1] = 'X';
       reseal(f);
     },
     "expected ESC(s#W"},
    {"descriptor of another class",
     [](Bytes& f) {
       f[first_descriptor(f) + pcl::kCharClass] = 2;
       reseal(f);
     },
     "format 4 class 1"},
    {"proportional spacing declared",
     [](Bytes& f) {
       f[header_start(f) + pcl::kSpacing] = 1;
       reseal(f);
     },
     "spacing"},
};

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFont, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& param) {
                           // Test names may hold only letters, digits and underscores, so "last
                           // byte cut off" becomes last_byte_cut_off.
                           std::string name = param.param.name;
                           std::replace_if(name.begin(), name.end(),
                                           [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

TEST(FontCheck, RejectsAFontTooLargeForTheDigit) {
  // The biggest type cannot serve 240 lines a page.
  const auto problems = check_soft_font(load(8, false), cell_limits(1, false));
  EXPECT_TRUE(mentions(problems, "exceeds the line pitch")) << joined(problems);
}

TEST(FontCheck, RejectsANormalFontAsTheThinOne) {
  // Limits for the thin digit 8 are applied to the normal digit 8 font.
  const auto problems = check_soft_font(load(8, false), cell_limits(8, true));
  EXPECT_TRUE(mentions(problems, "exceeds the character pitch")) << joined(problems);
}

TEST(FontCheck, RejectsAnEmptyFile) {
  EXPECT_FALSE(check_soft_font({}, cell_limits(1, false)).empty());
}

}  // namespace
}  // namespace tessel::pcl
