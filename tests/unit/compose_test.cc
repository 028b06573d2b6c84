/*
 * Tests page composition, printing and automargin measurement. Most cases feed bytes through a
 * MemorySource into a PageFixture and compare the rows of each composed page. A page holds a left
 * and a right column of lines_per_page rows, and the left fills first. Cases cover line ends,
 * wrapping and truncation at the column width, tab stops every 8, control bytes turned into a 0xFE
 * mark, blank-line limits, runs scanned in bulk, independence from read sizes, delimiter rows
 * between source pages, fixpage blocks and the padding of printed row pairs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "page/automargin.h"
#include "page/compose.h"
#include "page/print_page.h"
#include "support/memory_source.h"
#include "unit/page_fixture.h"

namespace tessel::testing {
namespace {

using Pages = std::vector<std::vector<std::string>>;

// The defaults give 3 rows per column, width 10, no truncation and at most one blank line in a
// row.
struct Case {
  const char* what;
  std::string input;
  Pages pages;
  int lines = 3;
  int width = 10;
  int truncate = 0;
  int max_blank = 1;
};

// Input arrives a few bytes at a time unless chunk says otherwise.
Pages compose(const Case& c, size_t chunk = 7) {
  PageFixture f;
  Settings& s = f.settings;
  s.lines_per_page = static_cast<int16_t>(c.lines);
  s.column_width = static_cast<int16_t>(c.width);
  s.truncate_lines = static_cast<int16_t>(c.truncate);
  s.max_blank_lines = static_cast<int16_t>(c.max_blank);
  f.set_input(c.input);
  // Reopening the stream on a MemorySource makes the input arrive in reads of at most chunk bytes.
  f.input.input_stream.open(std::make_unique<MemorySource>(c.input, chunk));
  return f.compose_all();
}

// Every input given with this chunk size is shorter, so it arrives in a single read.
constexpr size_t kWholeInput = 1 << 16;

// CR, LF and CR LF each end a row, and a byte past the width starts a new row, or is dropped up to
// the line end when truncating. Tabs go to the next multiple of 8, but a tab whose stop reaches
// the width pads to it and ends the row: at column 8 with width 10 it adds two blanks. With 3 rows
// per column a page holds 6 rows, so a wrap on the sixth row carries XY to page 2.
TEST(Compose, RowsFromBytes) {
  const std::string esc_mark(1, '\xfe');
  const Case cases[] = {
      {"empty input", "", {{}}},
      {"CR LF", "A\r\nB", {{"A", "B"}}},
      {"CR alone", "A\rB", {{"A", "B"}}},
      {"LF alone", "A\nB", {{"A", "B"}}},
      {"CR CR LF", "A\r\r\nB", {{"A", "", "B"}}},
      {"last byte CR", "A\r", {{"A"}}},
      {"exact width", "0123456789\nB", {{"0123456789", "B"}}},
      {"wrap", "0123456789X\nB", {{"0123456789", "X", "B"}}},
      {"truncate", "0123456789X\nB", {{"0123456789", "B"}}, 3, 10, 1},
      {"blank at wrap vanishes", "0123456789 X", {{"0123456789", "X"}}},
      {"tab at 0", "\tX", {{"        X"}}},
      {"tab at 7", "1234567\tX", {{"1234567 X"}}},
      {"tab at 8 reaching width", "12345678\tX", {{"12345678  ", "X"}}},
      {"tab at 8 wide", "12345678\tX", {{"12345678        X"}}, 3, 20},
      {"tab near width", "123456789012345678901\tX", {{"123456789012345678901   ", "X"}}, 3, 24},
      {"tab reaching width", "1234567890123456\tX", {{"1234567890123456    ", "X"}}, 3, 20},
      {"tab at width", "0123456789\tX", {{"0123456789", "X"}}},
      {"tab ends truncated line", "0123456789XYZ\tabc\n", {{"0123456789", "abc"}}, 3, 10, 1},
      {"ESC is marked", "A\x1b" "B", {{"A" + esc_mark + "B"}}},
      {"shift out and in are marked", "A\x0e" "B\x0f", {{"A" + esc_mark + "B" + esc_mark}}},
      {"back space is kept", "A\b_", {{"A\b_"}}},
      {"NUL, BEL and VT are marked", std::string("A\0B\aC\vD\n", 8),
       {{"A" + esc_mark + "B" + esc_mark + "C" + esc_mark + "D"}}},
      {"blank limit 1", "A\n\n\n\nB\n", {{"A", "", "B"}}},
      {"blank limit 0", "A\n\nB\n", {{"A", "B"}}, 3, 10, 0, 0},
      {"two blanks at top", "\n\n\nA", {{"", "", "A"}}},
      {"blank-only line counts as blank", "A\n  \n \n\nB", {{"A", "  ", "B"}}},
      {"negative limit keeps all", "A\n\n\n\nB", {{"A", "", "", "", "B"}}, 3, 10, 0, -1},
      {"left column flows into right", "1\n2\n3\n4\n5\n6\n7\n", {{"1", "2", "3", "4", "5", "6"}, {"7"}}},
      {"wrap on last left row", "1\n2\n0123456789X\n", {{"1", "2", "0123456789", "X"}}},
      {"wrap on last row starts next page", "1\n2\n3\n4\n5\n0123456789XY\n",
       {{"1", "2", "3", "4", "5", "0123456789"}, {"XY"}}},
      {"form feed ends row", "A\fB\n\fC", {{"A", "B", "", "C"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(compose(c), c.pages) << c.what;
}

// Wide rows and the whole input in one read, so that text is taken a
// block at a time and runs end at the row's end or at a special byte.
TEST(Compose, RunsOfPlainText) {
  const std::string esc_mark(1, '\xfe');
  // With width 91, eleven tabs reach column 88, and the twelfth stop, 96, passes the width, so the
  // tab pads to 91 and ends the row; the last eight tabs then give 64 blanks on the next row. When
  // tabs end exactly at the width, as ten do at width 80, the blank after them stays on the next
  // row, unlike a blank at a wrap.
  const Case cases[] = {
      {"run fills the row, next byte wraps", "0123456789abcdefghijklmnK\n",
       {{"0123456789abcdefghijklmn", "K"}}, 3, 24},
      {"run fills the row, blank vanishes", "0123456789abcdefghijklmn K\n",
       {{"0123456789abcdefghijklmn", "K"}}, 3, 24},
      {"run fills the row, truncated", "0123456789abcdefghijklmnKL\tM\n",
       {{"0123456789abcdefghijklmn", "M"}}, 3, 24, 1},
      {"truncated past ESC and other control bytes", "0123456789abcdefghijklmnKL\x1bMN\x01OP\tQ\n",
       {{"0123456789abcdefghijklmn", "Q"}}, 3, 24, 1},
      {"text cut off a line of blanks ends the blank run",
       "A\n\n" + std::string(24, ' ') + "xyz\n\nB\n", {{"A", std::string(24, ' '), "B"}}, 3, 24, 1, 0},
      {"tab inside a run", "abcdefghij\tX\n", {{"abcdefghij      X"}}, 3, 24},
      {"tab inside a run reaches the width", "abcdefghijklmnopqrst\tX\n",
       {{"abcdefghijklmnopqrst    ", "X"}}, 3, 24},
      {"run of tabs from inside a tab stop", "ab\t\t\tx\n", {{"ab" + std::string(22, ' ') + "x"}}, 3, 91},
      {"run of tabs reaching the width", "\t\t\t\t\t\t\tx\n", {{std::string(50, ' '), "x"}}, 3, 50},
      {"run of tabs whose last stop is the width", std::string(10, '\t') + " x\n",
       {{std::string(80, ' '), " x"}}, 3, 80},
      {"more tabs than a row holds", std::string(20, '\t') + "x\n",
       {{std::string(91, ' '), std::string(64, ' ') + "x"}}, 3, 91},
      {"run of tabs far into the row", std::string(70, 'a') + "\t\tx\n",
       {{std::string(70, 'a') + std::string(10, ' ') + "x"}}, 3, 91},
      {"ESC after a run", "abcdefghijklmnop\x1bq\n", {{"abcdefghijklmnop" + esc_mark + "q"}}, 3, 24},
      {"CR LF after a run", "abcdefghijklmnopq\r\nB", {{"abcdefghijklmnopq", "B"}}, 3, 24},
      {"form feed after a run", "abcdefghijklmnopq\fB", {{"abcdefghijklmnopq", "B"}}, 3, 24},
      {"other control and high bytes are text", "abcdefg\x01hij\x1a\x7f\x80\xffrstuvw\n",
       {{"abcdefg\x01hij\x1a\x7f\x80\xffrstuvw"}}, 3, 24},
      {"line of blanks and tabs is blank", "A\n\t  \t   \nB\n", {{"A", "B"}}, 3, 24, 0, 0},
      {"text after tabs ends the blank run", "A\n\n\n\t\tx\n\n\nB\n",
       {{"A", "", "                x", "", "B"}}, 3, 24},
      {"text after blanks ends the blank run", "A\n\n\n   x\n\n\nB\n",
       {{"A", "", "   x", "", "B"}}, 3, 24},
  };
  for (const Case& c : cases) EXPECT_EQ(compose(c, kWholeInput), c.pages) << c.what;
}

// The bytes past the end of a read are those of an earlier, longer read:
// a run of tabs at the end must not be taken as going on into them.
TEST(Compose, TabsAtTheEndOfAShortRead) {
  // With reads of 8 the first read holds eight tabs and the second only "ab\t", so stale tabs lie
  // past its end. The final tab pads "ab" from column 66 to 72.
  Case c{"tabs read before, then a short read ending in a tab", std::string(8, '\t') + "ab\t",
         {{std::string(64, ' ') + "ab" + std::string(6, ' ')}}, 3, 91};
  EXPECT_EQ(compose(c, 8), c.pages);
}

// Every control byte that needs more than storing, and some that do not,
// right after a run of text of every length up to most of a row: the end
// of the run falls at every offset of the blocks text is scanned in.
TEST(Compose, ControlByteAfterARunOfEveryLength) {
  using Rows = std::vector<std::string>;
  // rows maps the run before the byte to the rows expected when the byte and "q" follow it.
  struct Byte {
    const char* what;
    char byte;
    Rows (*rows)(const std::string& run);
  };
  const Byte bytes[] = {
      {"ESC", '\x1b', [](const std::string& run) { return Rows{run + "\xfe" "q"}; }},
      {"NUL", '\0', [](const std::string& run) { return Rows{run + "\xfe" "q"}; }},
      {"BEL", '\a', [](const std::string& run) { return Rows{run + "\xfe" "q"}; }},
      {"SO", '\x0e', [](const std::string& run) { return Rows{run + "\xfe" "q"}; }},
      {"SI", '\x0f', [](const std::string& run) { return Rows{run + "\xfe" "q"}; }},
      {"BS", '\b', [](const std::string& run) { return Rows{run + "\b" "q"}; }},
      {"SUB", '\x1a', [](const std::string& run) { return Rows{run + "\x1a" "q"}; }},
      {"US", '\x1f', [](const std::string& run) { return Rows{run + "\x1f" "q"}; }},
      {"TAB", '\t', [](const std::string& run) {
         // The run is at most 80 long, so the tab stop is at most 88 and stays within the width of
         // 91.
         return Rows{run + std::string(8 - run.size() % 8, ' ') + "q"}; }},
      {"LF", '\n', [](const std::string& run) { return Rows{run, "q"}; }},
      {"CR", '\r', [](const std::string& run) { return Rows{run, "q"}; }},
      {"FF", '\f', [](const std::string& run) { return Rows{run, "q"}; }},
  };
  for (const Byte& b : bytes) {
    std::string run;
    // The run grows by one byte per length, so the control byte lands at every offset from 1 to
    // 80.
    for (size_t length = 1; length <= 80; ++length) {
      // Letters, and now and then a byte of 128 or more.
      run += length % 5 == 0 ? '\xe9' : static_cast<char>('a' + length % 26);
      Case c{b.what, run + b.byte + "q\n", {b.rows(run)}, 3, 91};
      EXPECT_EQ(compose(c, kWholeInput), c.pages) << b.what << " after " << length;
    }
  }
}

// Text that crosses every kind of boundary: the ends of reads, the row's
// end, tab stops, and special bytes at every offset within a word.
std::string varied_text() {
  // The two long pieces cross the row's end at widths up to 91, and the NUL, ESC, SUB and 0xFF
  // pieces put special and high bytes between words.
  const std::string pieces[] = {"\t", " ", "  ", "x", "word", "\x1b", "\r", "\r\n",
                                "\n", "\n\n\n", "\f", std::string(1, '\0'), "\x1a", "\xff",
                                std::string(37, 'L'), std::string(91, 'W')};
  std::string text;
  // A fixed seed and generator make the text the same on every run; unsigned arithmetic wraps
  // modulo 2^32.
  unsigned state = 12345;
  // No piece is longer than 91 bytes, so the text ends below 60091 bytes and still fits in one
  // read of 1 << 16.
  while (text.size() < 60000) {
    state = state * 1103515245 + 12345;
    // The high bits of the state pick the piece; they vary more than the low bits of this
    // generator.
    text += pieces[(state >> 16) % std::size(pieces)];
  }
  return text;
}

TEST(Compose, RowsDoNotDependOnHowTheInputArrives) {
  struct Layout { int width, truncate, max_blank; };
  const Layout layouts[] = {{80, 0, 1}, {91, 0, 0}, {50, 1, 2}, {69, 1, -1}};
  const std::string text = varied_text();
  for (const Layout& layout : layouts) {
    Pages by_chunk[4];
    const size_t chunks[] = {1, 7, 4099, 1 << 16};
    for (int i = 0; i < 4; ++i) {
      PageFixture f;
      Settings& s = f.settings;
      s.lines_per_page = 50;
      s.column_width = static_cast<int16_t>(layout.width);
      s.truncate_lines = static_cast<int16_t>(layout.truncate);
      s.max_blank_lines = static_cast<int16_t>(layout.max_blank);
      f.input.input_stream.open(std::make_unique<MemorySource>(text, chunks[i]));
      by_chunk[i] = f.compose_all();
    }
    // Pages from reads of 7, 4099 and 65536 bytes must equal those from one-byte reads.
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(by_chunk[i], by_chunk[0]) << "width " << layout.width << ", chunk " << chunks[i];
  }
}

// What printing relies on: each row's noted length is the length of its
// text, whatever wrote the row and however the row ended.
TEST(Compose, NotedLengthsAreThoseOfTheRows) {
  struct Layout { int width, truncate, max_blank, delimit, fixpage, lines; };
  // In the fixpage layouts lines_per_page is fixpage × 68: 136 for 2 and 68 for 1.
  const Layout layouts[] = {{80, 0, 1, 0, 0, 50}, {91, 0, 0, 1, 0, 50}, {50, 1, 2, 1, 0, 60},
                            {69, 1, -1, 0, 0, 50}, {60, 0, 99, 1, 2, 136}, {90, 1, 99, 0, 1, 68}};
  const std::string text = varied_text();
  for (const Layout& layout : layouts) {
    PageFixture f;
    Settings& s = f.settings;
    s.column_width = static_cast<int16_t>(layout.width);
    s.truncate_lines = static_cast<int16_t>(layout.truncate);
    s.max_blank_lines = static_cast<int16_t>(layout.max_blank);
    s.delimit_pages = static_cast<int16_t>(layout.delimit);
    s.fixpage = static_cast<int16_t>(layout.fixpage);
    s.lines_per_page = static_cast<int16_t>(layout.lines);
    f.input.input_stream.open(std::make_unique<MemorySource>(text, 4099));
    const PageBuffer& page = f.composer.page;
    bool more = true;
    for (int number = 1; more; ++number) {
      more = f.compose() == PageEnd::more_input;
      // After each compose all rows of both columns, 2 × lines, are checked, whether or not the
      // page filled them; the loop ends once compose stops reporting more input.
      for (int r = 0; r < 2 * layout.lines; ++r)
        ASSERT_EQ(page.text_length[r], std::strlen(page.rows[r]))
            << "width " << layout.width << ", page " << number << ", row " << r;
    }
  }
}

TEST(PrintPage, RowPairsArePaddedToTheColumnWidth) {
  PageFixture f;
  Settings& s = f.settings;
  s.lines_per_page = 50;
  s.column_width = 90;
  s.top_blank_lines = 0;
  // Rows of the lengths around those the row copy treats apart, one with a
  // NUL, which stands as the mark; each left row has a right row of another
  // length beside it.
  const size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48,
                            49, 63, 64, 65, 79, 80, 81, 89, 90};
  const size_t count = std::size(lengths);
  std::string text;
  std::vector<std::string> rows;
  // The first 50 rows fill the left column and the last 50 the right one; the second half walks
  // the lengths backwards, so each pair differs in length.
  for (size_t i = 0; i < 100; ++i) {
    size_t length = i < 50 ? lengths[i % count] : lengths[count - 1 - i % count];
    std::string row(length, static_cast<char>('a' + i % 26));
    if (i == 30) row[3] = '\0';
    text += row + "\n";
    // The expected row has 0xFE where the input had the NUL.
    if (i == 30) row[3] = '\xfe';
    rows.push_back(row);
  }
  f.set_input(text);
  f.compose();
  print_page(*f.out, f.composer, s, 50, 1);
  std::string expected;
  for (int r = 0; r < 50; ++r) {
    std::string left = rows[static_cast<size_t>(r)];
    // Each left row is padded to 91 columns, the width plus one, before its right row: a left row
    // of 7 gets 84 blanks. Every printed line ends in CR LF, and the page ends with a form feed.
    expected += left + std::string(91 - left.size(), ' ') + rows[static_cast<size_t>(r + 50)] + "\r\n";
  }
  EXPECT_EQ(f.output(), expected + "\f");
}

// A stored odd_even other than 0 and 1 prints every page, in one pass.
TEST(PrintPage, PagesEachPassPrints) {
  struct Selection { int16_t odd_even; const char* printed; };
  const Selection cases[] = {{0, "1010"}, {1, "0101"}, {2, "1111"}, {5, "1111"}, {-1, "1111"}};
  for (const Selection& c : cases) {
    Settings s;
    s.odd_even = c.odd_even;
    std::string printed;
    // Over pages 1 to 4 in the first pass, 0 selects odd pages, 1 even pages, and any other value
    // all of them.
    for (int64_t page = 1; page <= 4; ++page) printed += page_selected(page, first_pass(s)) ? '1' : '0';
    EXPECT_EQ(printed, c.printed) << c.odd_even;
  }
}

// With 2 rows per column a page holds four rows, so the four lines fill it and the following
// compose gives an empty page marked page_is_spare.
TEST(Compose, TextEndingWithThePageMakesNoEmptyPage) {
  PageFixture f;
  f.settings.lines_per_page = 2;
  f.set_input("1\n2\n3\n4\n");
  EXPECT_EQ(f.compose_all(), (Pages{{"1", "2", "3", "4"}, {}}));
  EXPECT_TRUE(f.composer.page_is_spare);
}

// Once the input is done, later calls keep returning input_done and give no rows.
TEST(Compose, AfterTheEndEveryCallGivesAnEmptyPage) {
  PageFixture f;
  f.set_input("A\n");
  EXPECT_EQ(f.compose(), PageEnd::input_done);
  EXPECT_EQ(f.compose(), PageEnd::input_done);
  EXPECT_EQ(f.page_rows(), std::vector<std::string>{});
}

TEST(Compose, LongLineUsesFixedMemory) {
  PageFixture f;
  f.settings.column_width = 80;
  f.set_input(std::string(1 << 20, 'x'));
  Pages pages = f.compose_all();
  // 1 MiB of one line wraps into 80-character rows, 192 to a page.
  EXPECT_EQ(pages.size(), (size_t{1} << 20) / (80 * 192) + 1);
  EXPECT_EQ(pages[0][191], std::string(80, 'x'));
}

// How far text reaches, with the file read in pieces of every size: runs
// of text between control bytes are measured in bulk and may cross reads.
TEST(Automargin, MeasuresHowFarTheTextReaches) {
  // first_column and last_column are 1-based columns of the leftmost and rightmost non-blank text
  // over all lines.
  struct Reach {
    const char* what;
    std::string text;
    int first_column, last_column;
  };
  const Reach cases[] = {
      {"plain", "abc\n", 1, 3},
      {"leading and trailing blanks", "    abc   \n", 5, 7},
      {"trailing blanks of a wide line", "    " + std::string(70, 'a') + "   \n", 5, 74},
      {"blanks inside a line", "a" + std::string(75, ' ') + "b  \n", 1, 77},
      {"tabs", "\t\tx\n\tab\t \n", 9, 17},
      {"tab one column before its stop", "1234567\t" + std::string(70, 'x') + "\n", 1, 78},
      {"lines of blanks and tabs count for nothing", "\t \n   \n\n  z\n", 3, 3},
      {"control bytes are text", std::string(70, ' ') + "\x1b\n  " + std::string(1, '\0') + "\n", 3, 71},
      {"CR and FF end lines",
       "      ab\r" + std::string(72, ' ') + "c\f" + std::string(74, ' ') + "e", 7, 75},
      {"widest line last, without a line end", "ab\n" + std::string(85, 'w'), 1, 85},
      {"text beyond column 90", std::string(120, 'x') + "\n", 1, 120},
      {"empty file", "", 1, 0},
  };
  // The text is also written to a file at the path given as current_file_name, and the file is
  // removed at the end.
  const std::string path = ::testing::TempDir() + "automargin_measure.txt";
  for (const Reach& c : cases) {
    for (size_t chunk : {size_t{1}, size_t{7}, kWholeInput}) {
      { std::ofstream(path, std::ios::binary) << c.text; }
      PageFixture f;
      Settings& s = f.settings;
      s.automargin = 9;
      f.input.current_file_name = path;
      f.input.input_stream.open(std::make_unique<MemorySource>(c.text, chunk));
      Layout layout = measure_automargin(s, Pass::all, f.input.input_stream);
      // The width is the last column plus one, kept within 69 to 91, and with automargin 9 the
      // margin is 9 − first_column + 1. Text from column 5 to 7 gives width 69 and margin 5; an
      // empty file gives width 69 and margin 9.
      int width = std::max(69, std::min(c.last_column, 90) + 1);
      EXPECT_EQ(layout.column_width, width) << c.what << ", chunk " << chunk;
      EXPECT_EQ(layout.left_margin, 9 - c.first_column + 1) << c.what << ", chunk " << chunk;
    }
  }
  std::remove(path.c_str());
}

// One line of `length` letters and a short one after it, made as it is
// read rather than held in memory.
class LongLineSource : public ByteSource {
 public:
  explicit LongLineSource(uint64_t length) : length_(length) {}
  // x bytes are filled with one memset per call up to the line's end, then the tail is copied byte
  // by byte. position_ is 64-bit, so lengths past 4 GiB can be produced.
  ssize_t read(char* data, size_t size) override {
    const std::string tail = "\nshort\n";
    size_t n = 0;
    for (; n < size && position_ < length_ + tail.size(); ++position_) {
      if (position_ < length_) {
        size_t run = static_cast<size_t>(std::min<uint64_t>(size - n, length_ - position_));
        std::memset(data + n, 'x', run);
        n += run;
        // One less, because the loop's ++position_ adds the last byte.
        position_ += run - 1;
      } else {
        data[n++] = tail[position_ - length_];
      }
    }
    return static_cast<ssize_t>(n);
  }

 private:
  uint64_t length_;
  uint64_t position_ = 0;
};

// Any line longer than the widest column gives the widest column, however
// long: a count that wraps would make it look short.
TEST(Automargin, LinesOfTwoGigabytesAndMore) {
  // A 32-bit signed count would go negative on these lengths, and an unsigned one would wrap 2^32
  // + 50 down to 50.
  for (uint64_t length : {(uint64_t{1} << 31) + 1000, (uint64_t{1} << 32) + 50}) {
    PageFixture f;
    Settings& s = f.settings;
    s.automargin = 9;
    f.input.current_file_name = "no-such-file";
    f.input.input_stream.open(std::make_unique<LongLineSource>(length));
    Layout layout = measure_automargin(s, Pass::all, f.input.input_stream);
    // With automargin 9, a margin of 9 means the text starts at column 1.
    EXPECT_EQ(layout.column_width, 91) << length;
    EXPECT_EQ(layout.left_margin, 9) << length;
  }
}

// Each source page ends in a delimiter row of 38 dashes, a blank, the page number and 38 more
// dashes, cut to the width of 60. A source page ends after 66 lines or at a form feed, so rows 66,
// 72 and 74 carry pages 1, 2 and 3.
TEST(SourcePages, DelimiterLines) {
  PageFixture f;
  Settings& s = f.settings;
  s.delimit_pages = 1;
  s.lines_per_page = 50;
  s.column_width = 60;
  std::string text;
  for (int i = 1; i <= 70; ++i) text += "line " + std::to_string(i) + "\n";
  text += "A\fB\n\f";
  f.set_input(text);
  Pages pages = f.compose_all();
  ASSERT_EQ(pages.size(), 1u);
  const auto& rows = pages[0];
  std::string dashes(38, '-');
  EXPECT_EQ(rows[65], "line 66");
  EXPECT_EQ(rows[66], (dashes + " 1" + dashes).substr(0, 60));
  EXPECT_EQ(rows[67], "line 67");
  EXPECT_EQ(rows[71], "A");
  EXPECT_EQ(rows[72], (dashes + " 2" + dashes).substr(0, 60));
  EXPECT_EQ(rows[73], "B");
  EXPECT_EQ(rows[74], (dashes + " 3" + dashes).substr(0, 60));
}

// The 66th line already closes source page 1, so the form feed right after it adds no second
// delimiter, and "next" comes straight after the first one.
TEST(SourcePages, FormFeedRightAfterTheSixtySixthLineAddsNoEmptySourcePage) {
  PageFixture f;
  Settings& s = f.settings;
  s.delimit_pages = 1;
  s.lines_per_page = 100;
  std::string text;
  for (int i = 1; i <= 66; ++i) text += "x\n";
  text += "\fnext\n";
  f.set_input(text);
  auto rows = f.compose_all()[0];
  EXPECT_EQ(rows[66].substr(0, 40), std::string(38, '-') + " 1");
  EXPECT_EQ(rows[67], "next");
}

// Four lines fill a page with 2-row columns, so the delimiter brought by the form feed opens the
// next page, with "after" below it.
TEST(SourcePages, DelimiterPastTheLastRowOpensTheNextPage) {
  PageFixture f;
  Settings& s = f.settings;
  s.delimit_pages = 1;
  s.lines_per_page = 2;
  f.set_input("1\n2\n3\n4\fafter\n");
  Pages pages = f.compose_all();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(pages[1][0].substr(0, 40), std::string(38, '-') + " 1");
  EXPECT_EQ(pages[1][1], "after");
}

// fixpage 2 gives 136 rows in two blocks of 68. Each source page's delimiter sits on the last row
// of its block, 68 × page + 67.
TEST(SourcePages, FixpageBlocks) {
  PageFixture f;
  Settings& s = f.settings;
  s.fixpage = 2;
  s.lines_per_page = 136;
  s.delimit_pages = 1;
  s.max_blank_lines = 99;
  std::string text;
  for (int page = 0; page < 4; ++page) text += "first " + std::to_string(page) + "\nsecond\f";
  f.set_input(text);
  auto rows = f.compose_all()[0];
  std::string mark = std::string(38, '-') + " ";
  for (int page = 0; page < 4; ++page) {
    // The first page starts at row 0, but later ones start one row past the block's start, at 68 ×
    // page + 1.
    int start = page == 0 ? 0 : 68 * page + 1;
    EXPECT_EQ(rows[start], "first " + std::to_string(page));
    EXPECT_EQ(rows[start + 1], "second");
    EXPECT_EQ(rows[68 * page + 67].substr(0, 40), mark + std::to_string(page + 1));
  }
}

}  // namespace
}  // namespace tessel::testing
