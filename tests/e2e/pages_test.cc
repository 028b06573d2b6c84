// Whole print jobs compared byte for byte: pages, passes and input files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/expect.h"
#include "e2e/sandbox.h"

namespace tessel::testing {
namespace {

const std::string kHmi = "\x1b&k5.6471H\x1b&a9L";

// The once-per-run set-up at 50 lines a column and the first file's margins.
std::string setup_50() {
  return "\x1b" "E\x1b*c1D" + Sandbox::font_bytes("8font.2cl") +
         "\x1b(1X\x1b&l9.352C\x1b" "9\x1b&l0ll0E" + kHmi;
}

// Five pages of 100 numbered lines (the last one half full) at -L50.
class FivePages : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text;
    for (int i = 1; i <= 450; ++i) text += std::to_string(i) + "\n";
    box_.write("five.txt", text);
  }
  static std::string page(int number, int footer = 0) {
    std::map<int, std::string> rows;
    for (int r = 0; r < 100 && (number - 1) * 100 + r < 450; ++r)
      rows[r] = std::to_string((number - 1) * 100 + r + 1);
    PageShape shape;
    shape.lines = 50;
    shape.footer_name = "five.txt";
    shape.footer_number = footer ? number : 0;
    return page_bytes(rows, shape);
  }
  std::string pages(std::initializer_list<int> numbers, bool footers = false) {
    std::string bytes;
    for (int n : numbers) bytes += page(n, footers);
    return bytes;
  }
  RunResult run(std::vector<std::string> args, const std::string& keys = "") {
    args.insert(args.begin(), {"-L50", "-Zout.pcl", "five.txt"});
    return box_.run(args, keys);
  }
  Sandbox box_;
};

TEST_F(FivePages, AllPages) {
  EXPECT_EQ(run({}).exit_code, 0);
  EXPECT_EQ(box_.read("out.pcl"), setup_50() + pages({1, 2, 3, 4, 5}) + kReset);
}

TEST_F(FivePages, SkipKeepsNumbering) {
  EXPECT_EQ(run({"-S2", "-N"}).exit_code, 0);
  EXPECT_EQ(box_.read("out.pcl"), setup_50() + pages({3, 4, 5}, true) + kReset);
}

TEST_F(FivePages, OddThenEvenPass) {
  RunResult r = run({"-O", "-N"}, "qy");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "using font: " + box_.path("8font.2cl") + "\nprinting five.txt\n" + kEvenPassQuestion +
                       "qyprinting five.txt\n");
  EXPECT_EQ(box_.read("out.pcl"), setup_50() + pages({1, 3, 5}, true) + kHmi + pages({2, 4}, true) + kReset);
}

TEST_F(FivePages, OddThenExit) {
  for (std::string key : {"x", "X", ""}) {
    std::remove(box_.path("out.pcl").c_str());
    RunResult r = run({"-O"}, key);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "using font: " + box_.path("8font.2cl") + "\nprinting five.txt\n" + kEvenPassQuestion + key);
    EXPECT_EQ(box_.read("out.pcl"), setup_50() + pages({1, 3, 5}) + kReset);
  }
}

TEST_F(FivePages, SkipWithOddEven) {
  EXPECT_EQ(run({"-S1", "-O"}, "Y").exit_code, 0);
  EXPECT_EQ(box_.read("out.pcl"), setup_50() + pages({3, 5}) + kHmi + pages({2, 4}) + kReset);
}

TEST_F(FivePages, EvenOnly) {
  RunResult r = run({"-E"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(box_.read("out.pcl"), setup_50() + pages({2, 4}) + kReset);
}

TEST_F(FivePages, SkippingPastTheEndPrintsOneEmptyPage) {
  EXPECT_EQ(run({"-S7", "-N"}).exit_code, 0);
  PageShape shape;
  shape.lines = 50;
  shape.footer_name = "five.txt";
  shape.footer_number = 5;  // the number of the last page passed over
  EXPECT_EQ(box_.read("out.pcl"), setup_50() + page_bytes({}, shape) + kReset);
}

// Without a terminal the pauses read no key: the keys all go to the
// even-pages question, which echoes and ignores all but X.
TEST_F(FivePages, PauseBeforeOddPagesOnly) {
  RunResult r = run({"-O", "-P"}, "abcX");
  const std::string pause = "press any key when ready to print\n";
  EXPECT_EQ(r.out, "using font: " + box_.path("8font.2cl") + "\nprinting five.txt\n" + pause +
                       pause + pause + kEvenPassQuestion + "abcX");
}

TEST(Pages, TopLinesFooterAndEmptyPage) {
  Sandbox box;
  box.write("A.TXT", "");
  EXPECT_EQ(box.run({"-F0", "-N", "-Zout.pcl", "A.TXT"}).exit_code, 0);
  std::string out = box.read("out.pcl");
  PageShape shape;
  shape.top = 0;
  shape.footer_name = "A.TXT";
  shape.footer_number = 1;
  EXPECT_EQ(out, "\x1b" "E\x1b*c1D" + Sandbox::font_bytes("7font.2cl") +
                     "\x1b(1X\x1b&l5.260C\x1b" "9\x1b&l0ll0E" + kHmi + page_bytes({}, shape) + kReset);
  const std::string tail = "\r\nA.TXT   1\r\n\f\x1b" "E";
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

// Page numbers keep counting past 32767, and odd and even pages are told
// apart as before. Each form feed ends a row, 100 rows to a page; pages up
// to 32765 are composed and passed over.
TEST(Pages, NumbersPast32767) {
  Sandbox box;
  box.write("ff.txt", std::string(32770 * 100, '\f'));
  struct Case { const char* pages; std::vector<int> numbers; };
  const Case cases[] = {
      {"-O-", {32766, 32767, 32768, 32769, 32770}},
      {"-O", {32767, 32769}},
      {"-E", {32766, 32768, 32770}},
  };
  for (const Case& c : cases) {
    RunResult r = box.run({"-L50", "-N", "-S32765", c.pages, "-Zout.pcl", "ff.txt"});
    EXPECT_EQ(r.exit_code, 0) << c.pages;
    std::string out = box.read("out.pcl");
    std::vector<int> numbers;
    const std::string footer = "\r\nff.txt   ";
    for (size_t at = out.find(footer); at != std::string::npos; at = out.find(footer, at + 1))
      numbers.push_back(std::stoi(out.substr(at + footer.size())));
    EXPECT_EQ(numbers, c.numbers) << c.pages;
    std::remove(box.path("out.pcl").c_str());
  }
}

TEST(Pages, AppendOnAndOff) {
  Sandbox box;
  box.write("1", "A\n");
  box.write("2", "B\n");
  box.write("3", "C");
  EXPECT_EQ(box.run({"-A", "-N", "-Zon.pcl", "1", "2", "3", "1"}).exit_code, 0);
  PageShape shape;
  shape.footer_name = "1";
  shape.footer_number = 1;
  EXPECT_EQ(box.read("on.pcl"), default_setup() + kHmi + kHmi + kHmi +
                                    page_bytes(rows_from({"A", "", "B", "", "C", "A"}), shape) + kReset);
  EXPECT_EQ(box.run({"-Zoff.pcl", "1", "2"}).exit_code, 0);
  // The second file is opened, and its set-up sent, while the first
  // file's last page is being composed.
  EXPECT_EQ(box.read("off.pcl"), default_setup() + kHmi + page_bytes(rows_from({"A"})) +
                                     page_bytes(rows_from({"B"})) + kReset);
}

TEST(Pages, EveryByteValue) {
  Sandbox box;
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  box.write("all.bin", all);
  RunResult r = box.run({"-Z-", "all.bin"});
  EXPECT_EQ(r.exit_code, 0);
  // Row 0 ends at the LF after the TAB, which pads it to 16 columns; row 1
  // holds VT and ends at FF; row 2 ends at CR. NUL, BEL, VT, shift out,
  // shift in and ESC stand as 254, BS and every other byte is printed as it
  // is, 80 to a row.
  std::string text = std::string("\xfe\xfe\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\xfe");
  for (int b = 28; b < 256; ++b) text += static_cast<char>(b);
  std::map<int, std::string> rows = {
      {0, "\xfe\x01\x02\x03\x04\x05\x06\xfe\b       "}, {1, "\xfe"}, {2, ""}};
  for (size_t i = 0; i < text.size(); i += 80) rows[3 + static_cast<int>(i / 80)] = text.substr(i, 80);
  EXPECT_EQ(r.out, default_setup() + page_bytes(rows) + kReset);
}

TEST(Pages, HugeLineNoLineEndAndUnreadableFiles) {
  Sandbox box;
  box.write("big.txt", std::string(10 << 20, 'y'));
  box.write("noeol.txt", "no line end");
  box.write("empty.txt", "");
  mkdir(box.path("adir").c_str(), 0755);
  RunResult r = box.run({"-Zout.pcl", "empty.txt", "adir", "noeol.txt", "big.txt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") +
                       "\nprinting empty.txt\nadir is not a file\nprinting noeol.txt\nprinting big.txt\n" + kPrompt);
  std::string out = box.read("out.pcl");
  EXPECT_EQ(out.substr(0, default_setup().size()), default_setup());
  // One empty page, the short file's page, then 10 MiB in 80-column rows.
  size_t pages = 0;
  for (char c : out) pages += c == '\f';
  EXPECT_EQ(pages, 2 + (size_t{10} << 20) / (80 * 192) + 1);
}

TEST(Pages, FileThatCannotBeOpenedEndsTheJobWithAnError) {
  Sandbox box;
  box.write("a", "A\n");
  box.write("secret", "S\n");
  chmod(box.path("secret").c_str(), 0);
  // Root reads any file, so the program then runs as an ordinary user.
  std::vector<std::string> args = {"-Zout.pcl", "a", "secret", "a"};
  RunResult r;
  if (geteuid() == 0) {
    chmod(box.dir().c_str(), 0777);
    args.insert(args.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", box.program()});
    r = box.run_program("/usr/bin/setpriv", args);
  } else {
    r = box.run(args);
  }
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") + "\nprinting a\nprinting secret\nfilename error\n" + kPrompt);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(box.read("out.pcl"), default_setup() + page_bytes(rows_from({"A"})) + kReset);
}

TEST(Pages, WildcardsExpandSortedWithTheirPrefix) {
  Sandbox box;
  mkdir(box.path("d").c_str(), 0755);
  mkdir(box.path("d/sub.txt").c_str(), 0755);
  for (const char* name : {"d/b.txt", "d/a.txt", "d/C.txt", "d/.hidden.txt", "d/a.log"})
    box.write(name, std::string(name) + "\n");
  ASSERT_EQ(symlink("a.txt", box.path("d/link.txt").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", box.path("d/dangling.txt").c_str()), 0);
  RunResult r = box.run({"-Zout.pcl", "d/*.txt", "nomatch*"});
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") +
                       "\nprinting d/C.txt\nprinting d/a.txt\nprinting d/b.txt\nprinting d/link.txt\n");
  r = box.run({"-?", "-Zout.pcl"}, "./d/?.txt\n");
  EXPECT_NE(r.out.find("printing ./d/C.txt\nprinting ./d/a.txt\nprinting ./d/b.txt\n"), std::string::npos);
}

}  // namespace
}  // namespace tessel::testing
