/*
 * Checks the PCL command reader and the renderer's option parser. items() drives a CommandReader
 * until kEnd or kError and flattens each item into one string, so a whole stream is checked in one
 * comparison; the option tests check the fields parse_options yields, or that it throws
 * RenderError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pcl/byte_reader.h"
#include "pcl/command_reader.h"
#include "render/options.h"
#include "render/render_error.h"

namespace tessel::render {
namespace {

// Each item of a stream as "text:..." or the command's name and offset.
std::vector<std::string> items(const std::string& stream) {
  pcl::ByteReader in(stream);
  pcl::CommandReader reader(in);
  std::vector<std::string> out;
  for (;;) {
    // An error item ends the list, so nothing after it is reported; "+N" is added only for a
    // command that carries data.
    switch (reader.next()) {
      case pcl::CommandReader::Kind::kText:
        out.push_back("text:" + std::string(reader.text()) + "@" +
                      std::to_string(reader.text_offset()));
        break;
      case pcl::CommandReader::Kind::kCommand:
        out.push_back(reader.command().name() + "@" + std::to_string(reader.command().offset) +
                      (reader.command().data.empty()
                           ? ""
                           : "+" + std::to_string(reader.command().data.size())));
        break;
      case pcl::CommandReader::Kind::kEnd:
        return out;
      case pcl::CommandReader::Kind::kError:
        out.push_back("error:" + reader.error().what + "@" + std::to_string(reader.error().offset));
        return out;
    }
  }
}

TEST(CommandReaderTest, SplitsTextAndCommands) {
  // Offsets count from the stream's start: ESC*c1D spans bytes 4 to 8, so the text cd begins at 9.
  EXPECT_EQ(items("ab\x1b" "E\x1b*c1Dcd\r\n"),
            (std::vector<std::string>{"text:ab@0", "ESCE@2", "ESC*c1D@4", "text:cd\r\n@9"}));
  // Combined parameters keep the sequence's offset; a value may be left out.
  EXPECT_EQ(items("\x1b" "9\x1b&l0ll0E"),
            (std::vector<std::string>{"ESC9@0", "ESC&l0L@2", "ESC&lL@2", "ESC&l0E@2"}));
  // Data follows a W parameter and may hold ESC.
  EXPECT_EQ(items("\x1b(s3W\x1b\x1b\x1bx"), (std::vector<std::string>{"ESC(s3W@0+3", "text:x@8"}));
}

// whole holds the integer part without its sign (-2.5 gives 2), and forty 9s are expected to stop
// at 1e15 in both fields.
TEST(CommandReaderTest, ReadsValues) {
  struct Case {
    std::string stream;
    double value;
    long long whole;
  } cases[] = {
      {"\x1b&k5.6471H", 5.6471, 5},
      {"\x1b&l-2.5C", -2.5, 2},
      {"\x1b&l+.5C", 0.5, 0},
      {"\x1b&lC", 0, 0},
      {"\x1b&a" + std::string(40, '9') + "L", 1e15, 1'000'000'000'000'000},
  };
  for (const Case& c : cases) {
    pcl::ByteReader in(c.stream);
    pcl::CommandReader reader(in);
    ASSERT_EQ(reader.next(), pcl::CommandReader::Kind::kCommand) << c.stream;
    // The tolerance grows with the value: 1e-9 at zero, about 1e6 at 1e15.
    EXPECT_NEAR(reader.command().value, c.value, 1e-9 * (1 + std::abs(c.value))) << c.stream;
    EXPECT_EQ(reader.command().whole, c.whole) << c.stream;
  }
}

TEST(OptionsTest, ReadsTheCommandLine) {
  // A %d in the -o name makes png() true; --dpi=150 checks the joined form of an option.
  Options o = parse_options({"-o", "page-%d.png", "--paper", "A4", "--dpi=150", "--pages", "2-5", "job.pcl"});
  EXPECT_TRUE(o.png());
  EXPECT_EQ(o.paper, "A4");
  EXPECT_EQ(o.dpi, 150);
  EXPECT_EQ(o.first_page, 2);
  EXPECT_EQ(o.last_page, 5);
  EXPECT_EQ(o.input, "job.pcl");
  Options defaults = parse_options({});
  EXPECT_EQ(defaults.input, "-");
  EXPECT_TRUE(defaults.output.empty());
  EXPECT_FALSE(defaults.png());
  // A lone number is both ends; an open end leaves last_page 0, and an open start makes first_page
  // 1.
  EXPECT_EQ(parse_options({"--pages", "3"}).last_page, 3);
  EXPECT_EQ(parse_options({"--pages", "3-"}).last_page, 0);
  EXPECT_EQ(parse_options({"--pages", "-4"}).first_page, 1);
  // "-" is standard output, as it is standard input.
  EXPECT_TRUE(parse_options({"-o", "-"}).output.empty());
  EXPECT_TRUE(parse_options({"-o-"}).output.empty());
}

TEST(OptionsTest, RefusesWhatItCannotDo) {
  // Refused: a PNG name with no %d, two or another conversion, unknown paper, bad dpi, reversed or
  // zero ranges, -o without a value, unknown options, two inputs.
  std::vector<std::vector<std::string>> cases = {
      {"-o", "page.png"},          {"-o", "page-%d-%d.png"}, {"-o", "%s-%d.png"},
      {"--paper", "legal"},        {"--dpi", "0"},           {"--dpi", "5000"},
      {"--dpi", "x"},              {"--pages", "5-2"},       {"--pages", "0"},
      {"--pages", "-"},            {"--pages", "a-b"},       {"-o"},
      {"--pages", "1-0"},          {"--pages", "-0"},        {"--pages", "3-0"},
      {"--frobnicate"},            {"a.pcl", "b.pcl"},
  };
  for (const auto& args : cases) {
    EXPECT_THROW(parse_options(args), RenderError) << args[0] << " " << args.back();
  }
}

}  // namespace
}  // namespace tessel::render
