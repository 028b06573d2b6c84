/*
 * Tests command-line handling. It covers number parsing with its sign and 16-bit wrap rules, how
 * switches set, clear and override settings, and that file names keep their order. It also checks
 * that parsing stops at the first invalid option, how fixpage is validated, how typed name lines
 * are split, and that the help screen lists the options. The parse helper applies arguments on top
 * of given stored settings and expects no error.
 */
#include <gtest/gtest.h>

#include "job/command_line.h"
#include "job/typed_names.h"
#include "settings/options.h"
#include "support/scripted_console.h"

namespace tessel::testing {
namespace {

// 65632 gives 96 (65632 − 65536), 32768 gives −32768 and 4294967297 gives 1, so the value wraps
// modulo 2^16. Leading blanks and extra plus signs are skipped and trailing junk is ignored, but a
// second minus or a blank after a minus gives 0.
TEST(ParseNumber, Rule) {
  struct Case { const char* text; int16_t value; };
  const Case cases[] = {
      {"", 0}, {"96", 96}, {"++96", 96}, {"+96", 96}, {"96xyz", 96}, {" \t+ 96", 96},
      {"-96", -96}, {"--96", 0}, {"- 96", 0}, {"+-5", -5}, {"65632", 96},
      {"32768", -32768}, {"4294967297", 1}, {"x12", 0}, {"-", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;
}

// The names collected are discarded; only the resulting settings are returned.
Settings parse(std::vector<std::string_view> args, Settings start = {}) {
  std::vector<std::string> names;
  EXPECT_EQ(parse_command_line(start, names, args), std::nullopt);
  return start;
}

// A letter's case does not matter, a trailing minus turns a switch off and any other suffix leaves
// it on. For odd_even, -O gives 0, -E gives 1, switching either off gives 2, and the last one
// given wins.
TEST(CommandLine, SwitchesAndOddEven) {
  EXPECT_EQ(parse({"-P"}).pause_before_page, 1);
  EXPECT_EQ(parse({"-p0"}).pause_before_page, 1);
  EXPECT_EQ(parse({"-Px"}).pause_before_page, 1);
  EXPECT_EQ(parse({"-P", "-P-"}).pause_before_page, 0);
  EXPECT_EQ(parse({"-p", "-p-x"}).pause_before_page, 0);
  EXPECT_EQ(parse({"-O"}).odd_even, 0);
  EXPECT_EQ(parse({"-e"}).odd_even, 1);
  EXPECT_EQ(parse({"-O", "-o-"}).odd_even, 2);
  EXPECT_EQ(parse({"-O", "-E"}).odd_even, 1);
  EXPECT_EQ(parse({"-E", "-O-"}).odd_even, 2);
  EXPECT_EQ(parse({"-?"}).ask_filenames, 1);
  EXPECT_EQ(parse({"-H"}).thinfont, 1);
}

// Order matters: with -L80 before -Y2 the result has 96 lines per page, but with -L80 after -Y2 it
// keeps 80; a bare -Z leaves the output name empty.
TEST(CommandLine, TextAndFactoryReset) {
  EXPECT_EQ(parse({"-Zout.pcl"}).output_name, "out.pcl");
  EXPECT_EQ(parse({"-Z"}).output_name, "");
  Settings stored;
  stored.column_width = 60;
  stored.skip_pages = 3;
  Settings s = parse({"-L80", "-S2", "-Y2", "-M5"}, stored);
  EXPECT_EQ(s.lines_per_page, 96);
  EXPECT_EQ(s.column_width, 80);
  EXPECT_EQ(s.left_margin, 5);
  EXPECT_EQ(s.skip_pages, 2);
  EXPECT_EQ(s.defaults_mode, 2);
  EXPECT_EQ(parse({"-Y2", "-L80"}).lines_per_page, 80);
  EXPECT_EQ(parse({"-Y2", "-Y1"}).defaults_mode, 1);
}

// Anything that is not an option, including ? and repeats, becomes a name in order, and the option
// -N is not among them.
TEST(CommandLine, NamesKeepTheirOrder) {
  Settings s;
  std::vector<std::string> names;
  parse_command_line(s, names, {"b", "-N", "a", "b", "?"});
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "b", "?"}));
}

// The invalid -G is returned; -N before it has taken effect, and the name b and option -Q after it
// are not taken.
TEST(CommandLine, StopsAtTheFirstInvalidOption) {
  Settings s;
  std::vector<std::string> names;
  EXPECT_EQ(parse_command_line(s, names, {"-N", "a", "-G", "b", "-Q"}), "-G");
  EXPECT_EQ(s.print_page_numbers, 1);
  EXPECT_EQ(names, std::vector<std::string>{"a"});
}

// A fixpage whose product with 68 wraps at 16 bits into 50..240 would make
// fixed blocks of no rows; it is refused like any other fixpage beyond 3.
TEST(Validation, FixpageIsJudgedBeforeWrapping) {
  struct Case { int16_t fixpage; const char* message; };
  const Case cases[] = {
      {-32767, "minimum lines allowed=50\n"},  // 68 after wrapping
      {-30839, "minimum lines allowed=50\n"},  // 100 after wrapping
      {4, "max lines allowed = 240\n"},
      {32767, "max lines allowed = 240\n"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.fixpage = c.fixpage;
    EXPECT_STREQ(validate_settings(s), c.message) << c.fixpage;
  }
  Settings s;
  s.fixpage = 3;
  EXPECT_EQ(validate_settings(s), nullptr);
  // fixpage 3 gives 3 × 68 = 204 lines per page.
  EXPECT_EQ(page_lines(s).per_page, 204);
  EXPECT_EQ(page_lines(s).max_blank, 99);
}

// Commas, semicolons and single blanks each separate names, so two blanks or a separator at either
// end give empty names. Tabs stay inside a name, CR LF ends the line like LF, a NUL ends the line
// early, and an empty line gives no names.
TEST(TypedNames, Splitting) {
  struct Case { std::string line; std::vector<std::string> names; };
  const Case cases[] = {
      {"a,b;c d\n", {"a", "b", "c", "d"}},
      {"a  b\n", {"a", "", "b"}},
      {" a;\n", {"", "a", ""}},
      {"a\tb\r\n", {"a\tb"}},
      {std::string("a\0b c\n", 6), {"a"}},
      {"\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    ScriptedConsole console(c.line);
    EXPECT_EQ(read_typed_names(console), c.names) << c.line;
  }
}

// The help screen is fixed text; every option of the table must be on it,
// but for -H, which the screen has never shown (the manual page has it).
TEST(Help, NamesEveryOption) {
  ScriptedConsole console;
  print_help(console);
  for (const OptionSpec& option : OPTIONS) {
    // The dash and letter may appear anywhere in the help text.
    bool shown = console.text().find(std::string("-") + option.letter) != std::string::npos;
    EXPECT_EQ(shown, option.letter != 'H') << option.letter;
  }
}

}  // namespace
}  // namespace tessel::testing
