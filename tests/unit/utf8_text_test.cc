#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pcl/cp437.h"
#include "input/kept_bytes.h"
#include "input/read_ahead.h"
#include "input/utf8_source.h"
#include "input/utf8_text.h"
#include "support/memory_source.h"

namespace tessel::testing {
namespace {

// Transliteration follows the locale in force, as it does in a run.
class Utf8TextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8")); }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

struct Case {
  const char* what;
  std::string in;
  std::string out;
};

const Case kCases[] = {
    {"ASCII and control bytes as they are", std::string("a\tb\r\n\f\x1b\x7f z\0", 12),
     std::string("a\tb\r\n\f\x1b\x7f z\0", 12)},
    {"letters of the code page", "Caf\u00e9 \u00bd\u03b1\u00df\u00c7", "Caf\x82 \xab\xe0\xe1\x80"},
    {"box drawing", "\u250c\u2500\u2510\u2502\u2514\u2518\u2554\u2550\u256c",
     "\xda\xc4\xbf\xb3\xc0\xd9\xc9\xcd\xce"},
    {"blocks and shades", "\u2591\u2592\u2593\u2588\u2584\u258c\u2590\u2580\u25a0",
     "\xb0\xb1\xb2\xdb\xdc\xdd\xde\xdf\xfe"},
    {"no-break space", "a\u00a0b", "a\xff" "b"},
    {"curly quotes, dashes, euro", "\u201cq\u201d \u2018s\u2019 \u2013 \u20ac1",
     "\"q\" 's' - EUR1"},
    {"no spelling: one question mark each", "\u4e2d\u6587 \U0001F600", "?? ?"},
    {"a C1 control is no control byte here", "a\u0085b", "a?b"},
    {"a combining accent takes no room", "e\u0301", "e"},
    {"invalid bytes as they are", "\x82\xff\xfe\xc0\xaf", "\x82\xff\xfe\xc0\xaf"},
    {"a lead byte without its continuation", "\xc3(\xe2\x94x", "\xc3(\xe2\x94x"},
    {"a sequence cut off by the end of the text", "ab\xe2\x94", "ab\xe2\x94"},
    {"surrogates and code points past U+10FFFF", "\xed\xa0\x80\xf4\x90\x80\x80",
     "\xed\xa0\x80\xf4\x90\x80\x80"},
    {"code page 437 box lines that happen to be UTF-8", "\xc4\xbf", "L"},
};

TEST_F(Utf8TextTest, Characters) {
  Utf8Text text;
  for (const Case& c : kCases) EXPECT_EQ(text.decode(c.in), c.out) << c.what;
}

// However the bytes arrive and however little the reader asks for at a
// time, the text comes out the same.
TEST_F(Utf8TextTest, ReadsInAnyPieces) {
  std::string in, expected;
  for (const Case& c : kCases) {
    if (std::string(c.what).find("cut off") != std::string::npos) continue;
    in += c.in + "\n";
    expected += c.out + "\n";
  }
  auto text = std::make_shared<Utf8Text>();
  for (size_t chunk : {1, 2, 3, 5, 64, 1 << 16}) {
    for (size_t room : {Utf8Text::kMaxGlyphBytes, size_t{9}, size_t{64}, size_t{1} << 16}) {
      // Straight, and a block ahead on a thread of its own.
      for (size_t ahead : {size_t{0}, size_t{13}, size_t{1} << 18}) {
        std::unique_ptr<ByteSource> source =
            std::make_unique<Utf8Source>(std::make_unique<MemorySource>(in, chunk), text);
        if (ahead != 0) source = std::make_unique<ReadAhead>(std::move(source), ahead);
        std::string out;
        std::string buffer(room, '\0');
        for (ssize_t got; (got = source->read(buffer.data(), room)) > 0;)
          out.append(buffer.data(), static_cast<size_t>(got));
        EXPECT_EQ(out, expected) << "chunk " << chunk << ", room " << room << ", ahead " << ahead;
      }
    }
  }
}

// A file closed before its end stops the thread reading ahead.
TEST_F(Utf8TextTest, ReadAheadLeftHalfway) {
  std::string in(1 << 20, 'x');
  for (size_t reads : {0, 1, 3}) {
    ReadAhead source(std::make_unique<MemorySource>(in, 4096), 1000);
    char buffer[512];
    for (size_t k = 0; k < reads; ++k) EXPECT_GT(source.read(buffer, sizeof buffer), 0);
  }
}

// An empty file, and one that ends in the middle of a sequence.
TEST_F(Utf8TextTest, EndsOfFiles) {
  for (std::string text : {"", "\xf0", "x\xf0\x9f\x98"}) {
    for (size_t chunk : {1, 2, 64}) {
      Utf8Source source(std::make_unique<MemorySource>(text, chunk), std::make_shared<Utf8Text>());
      std::string out;
      char buffer[16];
      for (ssize_t got; (got = source.read(buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(got));
      EXPECT_EQ(out, text) << "chunk " << chunk;
    }
  }
}

// Long texts are decoded in blocks; whatever lies where in a block, they
// come out as their pieces do one by one: ASCII runs of every length,
// characters of 2, 3 and 4 bytes, some spelled, and bytes that are no
// character.
TEST_F(Utf8TextTest, LongTextsAsTheirPieces) {
  const std::vector<std::string> characters = {
      "\u00e9", "\u2500", "\u03b1", "\u00bd", "\u201c", "\u20ac", "\u4e2d", "\U0001F600",
      "\u0301", "\xed\x9f\xbf", "\xe0\xa0\x80", "\xf4\x8f\xbf\xbf"};
  const std::vector<std::string> strays = {"\x80", "\xbf", "\xc0", "\xff", "\xe0\x80", "\xed\xa0",
                                           "\xc3\xa9\xa9", "\xe2\x94"};
  std::mt19937 random(1989);
  Utf8Text text;
  for (int round = 0; round < 200; ++round) {
    std::string in, expected;
    while (in.size() < 600) {
      size_t run = random() % 40;
      std::string ascii;
      for (size_t k = 0; k < run; ++k) ascii += static_cast<char>(' ' + random() % 95);
      ascii += 'x';  // no stray byte joins the piece before it
      const auto& pool = random() % 8 == 0 ? strays : characters;
      std::string piece = pool[random() % pool.size()];
      in += ascii + piece;
      expected += ascii + text.decode(piece);
    }
    in += "x";
    expected += "x";
    EXPECT_EQ(text.decode(in), expected) << "round " << round;
  }
}

// The table agrees with the code page the fonts are drawn from; the
// pictures shown for control codes never turn into control bytes.
TEST_F(Utf8TextTest, EveryCharacterOfTheFontsCodePage) {
  Utf8Text text;
  auto utf8 = [](char32_t c) {
    std::string s;
    if (c < 0x80) return s += static_cast<char>(c), s;
    if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
    } else {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    return s += static_cast<char>(0x80 | (c & 0x3F)), s;
  };
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;
    EXPECT_EQ(text.decode(utf8(pcl::cp437_to_unicode(code))), std::string(1, static_cast<char>(code)))
        << code;
  }
  for (int code = 1; code < 32; ++code) {
    std::string out = text.decode(utf8(pcl::cp437_to_unicode(code)));
    for (char b : out) EXPECT_GE(static_cast<unsigned char>(b), 32) << code;
  }
}

// Moving a block's kept bytes eight at a time through a shuffle gives what
// moving them one by one gives, whichever bytes are kept.
TEST(KeptBytes, ShuffledAsOneByOne) {
  MoveKept shuffled = move_kept_shuffled();
  if (shuffled == nullptr) GTEST_SKIP() << "this processor has no byte shuffle";
  char in[kKeptBlock];
  for (size_t k = 0; k < kKeptBlock; ++k) in[k] = static_cast<char>(k + 1);
  std::vector<uint64_t> masks = {0, ~uint64_t{0}, 0x5555555555555555, 0xAAAAAAAAAAAAAAAA,
                                 1, uint64_t{1} << 63, 0x00FF00FF00FF00FF};
  std::mt19937_64 random(437);
  for (int k = 0; k < 1000; ++k) masks.push_back(random() & random());
  for (uint64_t keep : masks) {
    char one_by_one[kKeptBlock], eight_at_a_time[kKeptBlock];
    move_kept_bytes(in, keep, one_by_one);
    shuffled(in, keep, eight_at_a_time);
    auto kept = static_cast<size_t>(std::popcount(keep));
    EXPECT_EQ(std::string(eight_at_a_time, kept), std::string(one_by_one, kept)) << std::hex << keep;
  }
}

}  // namespace
}  // namespace tessel::testing
