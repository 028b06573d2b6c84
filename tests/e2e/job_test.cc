// Command line, help, validation and the job's exits, run on the real program.
#include <gtest/gtest.h>

#include "e2e/expect.h"
#include "e2e/sandbox.h"

namespace tessel::testing {
namespace {


TEST(Help, ShownForNoArgumentsAndLeadingQuestionMark) {
  Sandbox box;
  // Each of the three argument lists (none, "?" first with more after, "?" alone) must show the
  // help text and exit with code 1.
  for (const auto& args : {std::vector<std::string>{}, {"?", "x"}, {"?"}}) {
    RunResult r = box.run(args);
    EXPECT_EQ(r.exit_code, 1);
    // rfind with a start position of 0 can only match at the very start, so this checks that the
    // output begins with the help header.
    EXPECT_EQ(r.out.rfind("TESSEL [options] filename [options] -- Prints ASCII file in 2 column format\n"
                          "\nArguments may be in any order:\n"
                          "filename =\\path\\name of file to print           \u2502\n", 0), 0u);
    EXPECT_NE(r.out.find("-E   = Print only even # pages                  \u2502   \n"), std::string::npos);
    EXPECT_NE(r.out.find("\n          no pause before printing page; do not number pages; wrap lines.\n" + kPrompt),
              std::string::npos);
    // The distance from the last prompt to the end equals the prompt's length, so nothing is
    // printed after the final prompt.
    EXPECT_EQ(r.out.size() - r.out.rfind(kPrompt), kPrompt.size());
  }
}

// A "?" that is not the first argument is treated as a name to print, so the run fails on the
// missing files instead of showing help.
TEST(Help, QuestionMarkLaterIsAFileName) {
  Sandbox box;
  RunResult r = box.run({"-Zout.pcl", "nothing", "?"});
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") + "\ncannot find nothing\nfilename error\n" + kPrompt);
  EXPECT_EQ(r.exit_code, 1);
  // Reading the output gives an empty string, so no page bytes were written after the filename
  // error.
  EXPECT_EQ(box.read("out.pcl"), "");
}

TEST(CommandLine, InvalidOptionsNameTheWholeArgument) {
  Sandbox box;
  // Covers a bare dash, an unknown letter, a known letter with trailing characters, a digit,
  // punctuation and a non-ASCII byte; the message quotes the whole argument and not the later
  // "-Q".
  for (std::string arg : {"-", "-G", "-Q5", "-5", "-&", "-\xe9x"}) {
    RunResult r = box.run({"-Zout.pcl", "a.txt", arg, "-Q"});
    EXPECT_EQ(r.out, "\n" + arg + " is an invalid option\n" + kPrompt) << arg;
    EXPECT_EQ(r.exit_code, 1);
  }
  // No output file is created by any of these runs.
  EXPECT_FALSE(box.exists("out.pcl"));
}

TEST(CommandLine, ValidationMessagesInOrder) {
  Sandbox box;
  box.write("a.txt", "a\n");
  struct Case { std::vector<std::string> args; std::string message; };
  // Accepted ranges are 50 to 240 lines and 50 to 90 columns; -X4 is rejected while -X3 is
  // accepted later.
  const Case cases[] = {
      {{"-A", "-U5", "-L10"}, "append and automargin options are incompatible\n"},
      {{"-X4"}, "max lines allowed = 240\n"},
      {{"-L241"}, "max lines allowed = 240\n"},
      {{"-L"}, "minimum lines allowed=50\n"},
      {{"-X-1"}, "minimum lines allowed=50\n"},
      {{"-L-96"}, "minimum lines allowed=50\n"},
      {{"-W49"}, "minimum column width= 50, maximum= 90"},
      {{"-W91"}, "minimum column width= 50, maximum= 90"},
      {{"-F-97"}, "page geometry out of range\n"},
      {{"-M-200"}, "page geometry out of range\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The output option and file name come after the option under test, so it is checked whatever
    // its position.
    args.insert(args.end(), {"-Zout.pcl", "a.txt"});
    RunResult r = box.run(args);
    // The width message has no trailing newline, so the prompt follows it directly.
    EXPECT_EQ(r.out, c.message + kPrompt) << c.args[0];
    EXPECT_EQ(r.exit_code, 1);
  }
  EXPECT_FALSE(box.exists("out.pcl"));
}

TEST(CommandLine, AcceptedEdgesPrint) {
  Sandbox box;
  box.write("a.txt", "a\n");
  // Values just inside each range pass, as do -L65632, a number with extra signs and trailing
  // letters, and an empty argument.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"-A", "-U-5"}, {"-A", "-U0"}, {"-W50"}, {"-W90"}, {"-L65632"}, {"-L++96xyz"},
           {"-X3", "-L100"}, {"-Y"}, {"-Y0"}, {""}}) {
    std::vector<std::string> all = args;
    // "-Z-" writes the printer bytes to standard output, so no output file is needed.
    all.insert(all.end(), {"-Z-", "a.txt"});
    RunResult r = box.run(all);
    EXPECT_EQ(r.exit_code, 0) << args[0] << r.err;
  }
}

TEST(CommandLine, FixpageSetsLinesAndBlankLimit) {
  Sandbox box;
  box.write("a.txt", "a\n\n\n\nb\n");
  RunResult r = box.run({"-X3", "-L100", "-Zout.pcl", "a.txt"});
  // The font file depends on the line count: 2font here, against 7font by default and 8font at
  // -L50.
  EXPECT_EQ(r.out, "using font: " + box.path("2font.2cl") + "\nprinting a.txt\n");
  std::string out = box.read("out.pcl");
  // 204 lines per column, and all three blank lines kept (limit 99).
  EXPECT_NE(out.find("\x1b&l2.428C"), std::string::npos);
  PageShape shape;
  shape.lines = 204;
  // rows_from keeps the three blank lines as empty rows between "a" and "b".
  EXPECT_NE(out.find(page_bytes(rows_from({"a", "", "", "", "b"}), shape)), std::string::npos);
}

TEST(CommandLine, EmptyZCannotOpenPrinter) {
  Sandbox box;
  box.write("a.txt", "a\n");
  RunResult r = box.run({"a.txt", "-Z"});
  // The font is reported before the failure, so it is chosen before the printer is opened.
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") + "\ncannot open printer\n" + kPrompt);
  EXPECT_EQ(r.exit_code, 1);
}

TEST(CommandLine, LongAndOddArgumentsAreHandled) {
  Sandbox box;
  std::string long_name(5000, 'n');
  RunResult r = box.run({"-Zout.pcl", long_name, std::string(3000, '-')});
  EXPECT_EQ(r.exit_code, 1);
  // Even a 3000-character option is echoed in full.
  EXPECT_EQ(r.out, std::string(1, '\n').append(3000, '-') + " is an invalid option\n" + kPrompt);
  // Every missing name is reported, including raw 0xFF 0xFE bytes; the empty argument produces no
  // message.
  r = box.run({"-Zout.pcl", long_name, "\xff\xfe", ""});
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") + "\ncannot find " + long_name +
                       "\ncannot find \xff\xfe\nfilename error\n" + kPrompt);
  // An -L value too large for any integer type still ends the run with exit code 1.
  r = box.run({"-L99999999999999999999", "-Zout.pcl", "x"});
  EXPECT_EQ(r.exit_code, 1);
}

TEST(TypedNames, PromptSplitsOnBlankCommaSemicolon) {
  Sandbox box;
  for (const char* name : {"a", "b", "c", "d", "e"}) box.write(name, std::string(name) + "\n");
  // Only the first typed line is read; the CR is dropped and the command-line file "e" is printed
  // before the typed names.
  RunResult r = box.run({"-?", "-Zout.pcl", "e"}, "a,b;c  d\r\nignored\n");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out,
            "\nEnter path\\filenames to print (separated by spaces).Wildcards OK:\n"
            "using font: " + box.path("7font.2cl") + "\n"
            "printing e\nprinting a\nprinting b\nprinting c\nprinting d\n");
}

TEST(TypedNames, EmptyLineMeansNoFiles) {
  Sandbox box;
  // After a Ctrl-Z the rest of the line stays unread; without a terminal
  // the exit prompt reads no key.
  for (std::string input : {"", "\n", "\x1a" "a\n"}) {
    RunResult r = box.run({"-?", "-Zout.pcl"}, input);
    EXPECT_EQ(r.out,
              "\nEnter path\\filenames to print (separated by spaces).Wildcards OK:\n"
              "using font: " + box.path("7font.2cl") + "\nno filenames specified\n" + kPrompt);
    EXPECT_EQ(r.exit_code, 1);
  }
  EXPECT_FALSE(box.exists("out.pcl"));
}

TEST(TypedNames, LineStopsAfter79Characters) {
  Sandbox box;
  std::string name(79, 'x');
  box.write(name, "x\n");
  RunResult r = box.run({"-?", "-Zout.pcl"}, name + "yyy\n");
  // The first 79 characters form the name, and the trailing "yyy" is not part of it.
  EXPECT_NE(r.out.find("printing " + name + "\n"), std::string::npos);
  EXPECT_EQ(r.exit_code, 0);
}

// What is typed past the 79th character belongs to that line and is
// dropped with it; it must not answer the even-pages question that comes
// later ("y" would print the even pages, "x" ends the run).
TEST(TypedNames, RestOfALongLineAnswersNoLaterPrompt) {
  const std::string name(79, 'x');
  struct Case { const char* what; std::string typed; };
  const Case cases[] = {
      {"a few more characters", name + "yyy\n"},
      {"many more characters", name + std::string(300, 'y') + "\n"},
      {"more characters ended by Ctrl-Z", name + "yyy\x1a"},
      {"exactly 79 characters", name + "\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write(name, "x\n");
    // The final "x" is the only key meant for the even-pages question, so leftover characters from
    // the long line would change the answer.
    RunResult r = box.run({"-?", "-O", "-Zout.pcl"}, c.typed + "x");
    EXPECT_EQ(r.exit_code, 0) << c.what;
    const std::string end = "printing " + name + "\n" + kEvenPassQuestion + "x";
    // Asserting the length first keeps substr from throwing when the output is too short.
    ASSERT_GE(r.out.size(), end.size()) << c.what;
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << c.what;
  }
}

}  // namespace
}  // namespace tessel::testing
