// Where the renderer puts what TESSEL sends, against the placement rules of
// a 300-dpi PCL 5 printer, on streams built by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcl_builder.h"
#include "pcl/byte_reader.h"
#include "render/page.h"
#include "render/paper.h"
#include "render/render.h"
#include "render/render_error.h"

namespace tessel::render {
namespace {

using testing::alphabet_font;
using testing::job_setup;

struct Placed {
  int x = 0;  // dots from the paper's left edge
  int baseline = 0;
  int code = 0;
  bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& p) {
  return out << "'" << static_cast<char>(p.code) << "' at (" << p.x << ", " << p.baseline << ")";
}

class Recorder final : public PageSink {
 public:
  void page(Page& page) override {
    std::vector<Placed> placed;
    for (const Mark& mark : page.marks)
      for (int i = 0; i < mark.count; ++i)
        placed.push_back({to_dot(mark.x + i * mark.advance), to_dot(mark.y), mark.glyph->code});
    pages.push_back(placed);
    marks.push_back(page.marks.size());
  }
  void settle() override {}
  void finish() override { finished = true; }
  std::vector<std::vector<Placed>> pages;
  std::vector<std::size_t> marks;  // on each page
  bool finished = false;
};

Recorder draw(const std::string& stream, const std::string& paper = "letter") {
  Recorder recorder;
  pcl::ByteReader in(stream);
  render(in, *paper_named(paper), recorder);
  return recorder;
}

std::string render_error(const std::string& stream) {
  try {
    draw(stream);
  } catch (const RenderError& error) {
    return error.what();
  }
  return "no error";
}

// The values TESSEL sends with its stored defaults: VMI 505/100 = 5.050 is
// 758/7200 inch (31.58 dots), HMI 960/170 = 5.6471 is 339/7200 (14.125 dots).
const std::string kDefaults = job_setup(alphabet_font(), "5.050", "5.6471", 9);

TEST(PrinterTest, FirstLineLeftMarginHmiAndVmi) {
  Recorder r = draw(kDefaults + "AB\r\nC\r\n\r\nD\f");
  ASSERT_EQ(r.pages.size(), 1u);
  // x: 75 dots of unprintable edge, then 9 columns of 339 units; y: the
  // first baseline 3/4 of a VMI down (568 units), then one VMI a line.
  EXPECT_EQ(r.pages[0], (std::vector<Placed>{{75 + 127, 24, 'A'},     // 3051 units
                                             {75 + 141, 24, 'B'},     // 3390
                                             {75 + 127, 55, 'C'},     // 568 + 758
                                             {75 + 127, 118, 'D'}}));  // 568 + 3 * 758
}

// Blanks in a row are one mark that stands for each of them, a column
// apart; a blank after a character the font lacks starts another.
TEST(PrinterTest, BlanksInARowAreOneMark) {
  Recorder r = draw(kDefaults + "A   B C" + "\x7f" + "  D\f");
  ASSERT_EQ(r.pages.size(), 1u);
  std::vector<Placed> expected;
  for (int column = 0; column < 11; ++column)
    if (column != 7)
      expected.push_back({75 + to_dot(9 * 339 + column * 339), 24, "A   B C?  D"[column]});
  EXPECT_EQ(r.pages[0], expected);
  EXPECT_EQ(r.marks[0], 7u);  // A, three blanks, B, a blank, C, two blanks, D
}

// Model facts seen on a real interpreter.
TEST(PrinterTest, MotionIndexesAreWholeUnitsOf7200thInch) {
  struct Case {
    std::string vmi, hmi;
    int margin;
    std::string text;
    std::vector<Placed> expected;
  } cases[] = {
      // VMI 2.104: 316 units, so the 240th line lies at 237 + 239 * 316.
      // (A line feed alone keeps the column: B stands one column in.)
      {"2.104", "5.9627", 0, "A" + std::string(239, '\n') + "B",
       {{75, 10, 'A'}, {75 + 15, to_dot(237 + 239 * 316), 'B'}}},
      // HMI 5.9627: 358 units, so the 80th column starts at 79 * 358.
      {"2.104", "5.9627", 0, std::string(79, 'A') + "B",
       {{75, 10, 'A'}, {75 + to_dot(79 * 358), 10, 'B'}}},
      // -M10 with HMI 5.6140 (337 units): 3370 units, dot 140.
      {"5.260", "5.6140", 10, "A", {{215, 25, 'A'}}},
      // Ties, exactly half a unit in decimal, go the way the interpreter's
      // single-precision value falls: 5.430 (L+F+D 93, 814.5 units) is
      // just below, so 814 units; 1.950 (292.5) is just above, so 293.
      {"5.430", "5.6471", 0, "A" + std::string(50, '\n') + "B",
       {{75, to_dot(610), 'A'}, {75 + 14, to_dot(610 + 50 * 814), 'B'}}},
      {"1.950", "5.6471", 0, "A" + std::string(50, '\n') + "B",
       {{75, to_dot(219), 'A'}, {75 + 14, to_dot(219 + 50 * 293), 'B'}}},
  };
  for (const Case& c : cases) {
    Recorder r = draw(job_setup(alphabet_font(), c.vmi, c.hmi, c.margin) + c.text + "\f");
    ASSERT_EQ(r.pages.size(), 1u);
    ASSERT_GE(r.pages[0].size(), c.expected.size());
    EXPECT_EQ(r.pages[0].front(), c.expected.front()) << c.vmi << " " << c.hmi;
    EXPECT_EQ(r.pages[0].back(), c.expected.back()) << c.vmi << " " << c.hmi;
  }
}

TEST(PrinterTest, FormFeedStartsTheNextPageAtTheFirstLine) {
  Recorder r = draw(kDefaults + "A\r\n\r\nB\r\n\f" + "C\r\n\f\f" + "\x1b" "E");
  ASSERT_EQ(r.pages.size(), 3u);  // the last form feed prints a blank page
  EXPECT_EQ(r.pages[1], (std::vector<Placed>{{202, 24, 'C'}}));
  EXPECT_TRUE(r.pages[2].empty());
  EXPECT_TRUE(r.finished);
}

TEST(PrinterTest, ResetPrintsOnlyAPageWithMarks) {
  EXPECT_EQ(draw(kDefaults + "A\x1b" "E").pages.size(), 1u);
  EXPECT_EQ(draw(kDefaults + "\r\n\x1b" "E").pages.size(), 0u);
  // The end of the stream, too, prints a page with marks on it.
  EXPECT_EQ(draw(kDefaults + "A").pages.size(), 1u);
}

TEST(PrinterTest, LineFeedPastTheBottomStartsANewPage) {
  // 3300 dots are 79200 units; with VMI 48 (7200 units) the first baseline
  // is at 5400 and the twelfth line would pass the bottom.
  Recorder r = draw(job_setup(alphabet_font(), "48", "10", 0) + "A" + std::string(11, '\n') + "B\f");
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.pages[1], (std::vector<Placed>{{75 + 25, 225, 'B'}}));
}

// Letter's logical page is 2400 dots wide, A4's 2338; with end-of-line wrap
// off, a character whose position reaches the right edge is dropped. So a
// row of 170 columns at HMI 5.6471 loses its last four on A4.
TEST(PrinterTest, CharactersPastTheLogicalPageAreDropped) {
  std::string row = std::string(169, 'A') + "B";
  Recorder letter = draw(job_setup(alphabet_font(), "5.050", "5.6471", 0) + row + "\f", "letter");
  Recorder a4 = draw(job_setup(alphabet_font(), "5.050", "5.6471", 0) + row + "\f", "a4");
  ASSERT_EQ(letter.pages[0].size(), 170u);
  EXPECT_EQ(letter.pages[0].back(), (Placed{75 + to_dot(169 * 339), 24, 'B'}));
  ASSERT_EQ(a4.pages[0].size(), 166u);
  EXPECT_EQ(a4.pages[0].back(), (Placed{71 + to_dot(165 * 339), 24, 'A'}));
}

TEST(PrinterTest, ControlCodesPrintNothing) {
  // 0, 7 and 11 do not move the cursor; the codes a type 2 font prints
  // (here 1 and 30, which the font lacks) advance without a mark.
  Recorder r = draw(kDefaults + std::string("\0\a\v", 3) + "A\x01\x1e" + "B\f");
  EXPECT_EQ(r.pages[0], (std::vector<Placed>{{202, 24, 'A'}, {75 + to_dot(3051 + 3 * 339), 24, 'B'}}));
}

// Choosing a font, by ID or by shifting to the secondary font (SO) and back
// (SI), sets the HMI back to that font's pitch, rounded to whole dots: an
// HMI sent before no longer holds. The secondary font is the printer's own
// 10-pitch font, which the renderer advances over without drawing.
TEST(PrinterTest, ChoosingAFontSetsTheHmiToItsPitch) {
  struct Case {
    std::string name;
    int pitch_quarter_dots;
    std::string text;
    std::vector<Placed> expected;
  } cases[] = {
      // The column starts at 3051 units (9 x 339); after SI, 12 dots a column.
      {"SO SI", 48, "A\x0e\x0f" "BC", {{202, 24, 'A'}, {75 + to_dot(3390), 24, 'B'}, {75 + to_dot(3390 + 288), 24, 'C'}}},
      // The secondary font's cells are 720 units wide and carry no marks.
      {"SO text SI", 48, "\x0e" "AB\x0f" "CD", {{75 + to_dot(3051 + 1440), 24, 'C'}, {75 + to_dot(3051 + 1440 + 288), 24, 'D'}}},
      {"font ID", 48, "A\x1b(1X" "BC", {{202, 24, 'A'}, {75 + to_dot(3390), 24, 'B'}, {75 + to_dot(3390 + 288), 24, 'C'}}},
      // 14.25 dots a column round to 14, 14.5 to 15.
      {"pitch 14.25 dots", 57, "\x0e\x0f" "AB", {{202, 24, 'A'}, {75 + to_dot(3051 + 336), 24, 'B'}}},
      {"pitch 14.5 dots", 58, "\x0e\x0f" "AB", {{202, 24, 'A'}, {75 + to_dot(3051 + 360), 24, 'B'}}},
  };
  for (const Case& c : cases) {
    std::string font = testing::font_header(c.pitch_quarter_dots) + testing::character({.code = 'A'}) +
                       testing::character({.code = 'B'}) + testing::character({.code = 'C'}) +
                       testing::character({.code = 'D'});
    Recorder r = draw(job_setup(font, "5.050", "5.6471", 9) + c.text + "\f");
    ASSERT_EQ(r.pages.size(), 1u) << c.name;
    EXPECT_EQ(r.pages[0], c.expected) << c.name;
  }
}

// A back space goes back by the width of the last character, which is 0
// for a code that prints nothing (7, 11) and the HMI then in force for one
// that prints. The next character is centred on that last one and the
// cursor returns to where the back space found it. The column starts at
// 3051 units, the HMI is 339 and the font's own pitch 288.
TEST(PrinterTest, BackSpaceOverstrikesTheLastCharacter) {
  struct Case {
    std::string name, text;
    std::vector<Placed> expected;
  } cases[] = {
      {"same width", "A\bBC", {{202, 24, 'A'}, {202, 24, 'B'}, {75 + to_dot(3390), 24, 'C'}}},
      {"after a bell", "A\a\bBC",
       {{202, 24, 'A'}, {75 + to_dot(3390 - 170), 24, 'B'}, {75 + to_dot(3390), 24, 'C'}}},
      {"after a vertical tab", "A\v\bBC",
       {{202, 24, 'A'}, {75 + to_dot(3390 - 170), 24, 'B'}, {75 + to_dot(3390), 24, 'C'}}},
      // SO SI bring the font's pitch back: B is narrower than A.
      {"narrower", "A\x0e\x0f\bBC",
       {{202, 24, 'A'}, {75 + to_dot(3051 + 25), 24, 'B'}, {75 + to_dot(3390), 24, 'C'}}},
      // A vertical tab after the back space takes the overstrike.
      {"taken by a vertical tab", "AB\b\vC",
       {{202, 24, 'A'}, {75 + to_dot(3390), 24, 'B'}, {75 + to_dot(3729), 24, 'C'}}},
  };
  for (const Case& c : cases) {
    std::string font = testing::font_header() + testing::character({.code = 'A'}) +
                       testing::character({.code = 'B'}) + testing::character({.code = 'C'});
    Recorder r = draw(job_setup(font, "5.050", "5.6471", 9) + c.text + "\f");
    ASSERT_EQ(r.pages.size(), 1u) << c.name;
    EXPECT_EQ(r.pages[0], c.expected) << c.name;
  }
}

TEST(PrinterTest, PerforationSkipKeepsTheBottomHalfInchFree) {
  // TESSEL turns it off ("ESC&l0ll0E": skip 0, skip with no value, top
  // margin 0); turned on, the eleventh line falls in the bottom half inch.
  std::string lines = "A" + std::string(10, '\n') + "B\f";
  EXPECT_EQ(draw(job_setup(alphabet_font(), "48", "10", 0) + lines).pages.size(), 1u);
  EXPECT_EQ(draw(job_setup(alphabet_font(), "48", "10", 0) + "\x1b&l1L" + lines).pages.size(), 2u);
}

TEST(PrinterTest, StreamsItCannotDrawAreRefusedWithCommandAndOffset) {
  const std::string setup = kDefaults;
  const std::string at = " at byte " + std::to_string(setup.size());
  struct Case {
    std::string stream;
    std::string message;
  } cases[] = {
      {"A", "text with no downloaded font selected at byte 0"},
      {"\x1b" "E\x1b(1XA", "text with no downloaded font selected at byte 6"},
      {setup + "\x1b*p100X", "unsupported command ESC*p100X" + at},
      {setup + "\x1b(10U", "unsupported command ESC(10U" + at},
      {setup + "\x1bZ", "unsupported command ESCZ" + at},
      {setup + "\x1b&l", "the stream ends inside the escape sequence" + at},
      {setup + "\x1b&l1", "the stream ends inside the escape sequence" + at},
      {setup + "\x1b&\x01", "malformed escape sequence ESC&\\x01" + at},
      {setup + "\x1b*c65E\x1b(s100W" + std::string(50, 'x'),
       "the stream ends inside the data of ESC(s100W at byte " + std::to_string(setup.size() + 6)},
      {setup + "\x1b(s5000000000W", "data length 5000000000 of ESC(s5000000000W exceeds 32767" + at},
      {setup + "\x1b)s32768W", "data length 32768 of ESC)s32768W exceeds 32767" + at},
      {setup + "\x1b)s10W0123456789", "a font header shorter than 64 bytes in ESC)s10W" + at},
      {setup + testing::font_header(48, 12, 10),
       "font header format 10 (only bitmap fonts, format 0, are drawn) in ESC)s64W" + at},
      // A glyph of 65535 x 65535 dots whose bitmap is not there.
      {setup + testing::character({'A', 0, 0, 0xFFFF, 0xFFFF}, 48, false),
       "a 65535 x 65535 bitmap longer than the data in ESC(s16W at byte " +
           std::to_string(setup.size() + 6)},
  };
  for (const Case& c : cases) EXPECT_EQ(render_error(c.stream), c.message);
}

// What a stream can make the renderer hold is limited, like the printer's
// font memory: characters printed over one another on one page, and pages.
TEST(PrinterTest, LimitsOnWhatAStreamPilesUp) {
  auto at = [](std::size_t offset) { return " at byte " + std::to_string(kDefaults.size() + offset); };
  std::string overprinted;
  for (int i = 0; i < 1000001; ++i) overprinted += "A\b";
  const std::string form_feeds(100000, '\f');
  std::string blank_lines;  // on one line, with no line spacing
  for (int i = 0; i < 12700; ++i) blank_lines += std::string(79, ' ') + "\r\n";
  struct Case {
    std::string stream;
    std::string message;
  } cases[] = {
      {kDefaults + overprinted, "a page of more than 1000000 characters" + at(2000000)},
      // With no advance, a run of plain characters piles up on one spot.
      {kDefaults + "\x1b&k0H" + std::string(1000001, 'A'),
       "a page of more than 1000000 characters" + at(5 + 1000000)},
      // Blanks in a row count one by one, though one mark stands for them.
      {kDefaults + "\x1b&l0C" + blank_lines, "a page of more than 1000000 characters" + at(5 + 12658 * 81 + 18)},
      {kDefaults + form_feeds + "\f", "more than 100000 pages" + at(100000)},
      {kDefaults + form_feeds + "A", "more than 100000 pages" + at(100001)},
      {kDefaults + form_feeds + "A\x1b" "E", "more than 100000 pages" + at(100001)},
  };
  for (const Case& c : cases) EXPECT_EQ(render_error(c.stream), c.message);
  EXPECT_EQ(draw(kDefaults + form_feeds).pages.size(), 100000u);
  // Font headers downloaded again and again while a page is open: each one
  // stays until the page ends, and counts against the font memory.
  std::string headers;
  for (int i = 0; i < 20000; ++i) headers += testing::font_header();
  EXPECT_EQ(render_error(kDefaults + "A" + headers).rfind("soft fonts larger than 64 MB at byte ", 0),
            0u);
}

TEST(PrinterTest, AbsurdValuesDoNotBreakPlacement) {
  // Huge motion indexes, margins and offsets clamp or are ignored; what is
  // drawn stays on the page.
  std::string font = testing::font_header() +
                     testing::character({'A', -30000, 30000, 8, 8}) +
                     testing::character({'B', 30000, -30000, 8, 8});
  Recorder r = draw(job_setup(font, "99999999999999999999", "-999999999", 99999999) +
                    "\x1b&a4000000000M\x1b&l2147483648EAB\r\n\x08\x08\tAB\f");
  ASSERT_EQ(r.pages.size(), 1u);
  for (const Placed& p : r.pages[0]) {
    EXPECT_GE(p.x, 75);
    EXPECT_LE(p.x, 75 + 2400);
  }
  // A font of pitch 0 and no HMI: a tab goes nowhere. An HMI of 0 prints
  // every character on the same spot. (After a reset alone the top margin
  // is half an inch and the VMI 1/6 inch: the first baseline is at 4500.)
  std::string flat = "\x1b" "E\x1b*c1D" + testing::font_header(0) +
                     testing::character({'A', 0, 8, 8, 8}) + "\x1b(1X";
  EXPECT_EQ(draw(flat + "\tA\f").pages[0], (std::vector<Placed>{{75, 188, 'A'}}));
  EXPECT_EQ(draw(flat + "\x1b&k0HAA\f").pages[0],
            (std::vector<Placed>{{75, 188, 'A'}, {75, 188, 'A'}}));
}

}  // namespace
}  // namespace tessel::render

namespace tessel::render {
namespace {

// Only the page size command right after the job's first reset names the
// paper; a letter job carries none.
TEST(PaperTest, TheStreamNamesItsPaperAfterTheFirstReset) {
  struct Case { std::string head; std::optional<std::string> paper; };
  const Case cases[] = {
      {"\x1b" "E\x1b&l26A\x1b*c1D", "a4"}, {"\x1b" "E\x1b&l2A", "letter"},
      {"\x1b" "E\x1b*c1D", std::nullopt},  {"\x1b&l26A", std::nullopt},
      {"\x1b" "E\x1b&l26", std::nullopt},   {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Paper> paper = paper_of_stream(c.head);
    EXPECT_EQ(paper ? std::optional(paper->name) : std::nullopt, c.paper) << c.head.substr(1);
  }
}

}  // namespace
}  // namespace tessel::render
