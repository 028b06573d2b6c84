// The PCL set-up, the font choice and the output device, on the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sys/stat.h>

#include "e2e/expect.h"
#include "e2e/sandbox.h"

namespace tessel::testing {
namespace {


// With output going to a file, the progress lines go to standard output. The stream is the reset
// and font prefix, the font bytes, the vertical and horizontal set-up, the page and kReset. The
// font here holds CR, LF, NUL and 0xFF, so it is checked as binary, and its expected copy differs
// from it in the first byte alone.
TEST(Printer, DefaultRunSendsSetupPageAndReset) {
  Sandbox box;
  box.write("a.txt", "A\n");
  box.write("7font.2cl", std::string("\x1a\x1b\r\n\0\xff", 6));
  RunResult r = box.run({"-Zout.pcl", "a.txt"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") + "\nprinting a.txt\n");
  std::string font("\x1e\x1b\r\n\0\xff", 6);
  EXPECT_EQ(box.read("out.pcl"),
            "\x1b" "E\x1b*c1D" + font + "\x1b(1X\x1b&l5.050C\x1b" "9\x1b&l0ll0E"
            "\x1b&k5.6471H\x1b&a9L" + page_bytes(rows_from({"A"})) + kReset);
}

// The system's paper (libpaper) decides the page: A4 says so to the
// printer and narrows the columns to its page; letter keeps every byte.
TEST(Printer, PaperFromTheSystem) {
  Sandbox box;
  box.write("a.txt", "A\n");
  const std::string page = page_bytes(rows_from({"A"})) + kReset;
  std::string a4_setup = default_setup();
  // A count of zero inserts the A4 command after the reset, ahead of the font prefix; the next
  // line swaps only the seven characters of the HMI value.
  a4_setup.replace(a4_setup.find("\x1b*c1D"), 0, "\x1b&l26A");
  a4_setup.replace(a4_setup.find("5.6471H"), 7, "5.5000H");
  struct Case { std::map<std::string, std::string> env; std::string setup; };
  // Case does not matter for a4; an empty value and legal both keep the letter set-up and still
  // exit 0.
  const Case cases[] = {
      {{{"PAPERSIZE", "a4"}}, a4_setup},
      {{{"PAPERSIZE", "A4"}}, a4_setup},
      {{{"PAPERSIZE", "letter"}}, default_setup()},
      {{{"PAPERSIZE", ""}}, default_setup()},  // not known
      {{{"PAPERSIZE", "legal"}}, default_setup()},
  };
  for (const Case& c : cases) {
    RunResult r = box.launch({.args = {"-Z-", "a.txt"}, .env = c.env});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.setup + page) << c.env.begin()->second;
  }
  // A5 is refused before any output file exists: the run exits 1, the message and prompt go to
  // standard output, and no out.pcl is left.
  RunResult r = box.launch({.args = {"-Zout.pcl", "a.txt"}, .env = {{"PAPERSIZE", "a5"}}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") +
                       "\ncannot print on a5 paper: the pages are made for letter or a4\n" + kPrompt);
  EXPECT_FALSE(box.exists("out.pcl"));
}

// Line counts change only the VMI, and -D alone gives 5.000; width, margin and right options
// change only the horizontal part, and -M-5 reaches the margin command as -5.
TEST(Printer, GeometryFollowsSettings) {
  Sandbox box;
  box.write("a.txt", "");
  struct Case { std::vector<std::string> args; std::string vmi, hmi; };
  const Case cases[] = {
      {{"-D"}, "5.000", "\x1b&k5.6471H\x1b&a9L"},
      {{"-L50", "-F0"}, "10.100", "\x1b&k5.6471H\x1b&a9L"},
      {{"-L240", "-D"}, "2.061", "\x1b&k5.6471H\x1b&a9L"},
      {{"-L76"}, "6.313", "\x1b&k5.6471H\x1b&a9L"},
      {{"-L96", "-F0"}, "5.260", "\x1b&k5.6471H\x1b&a9L"},
      {{"-W50", "-M0"}, "5.050", "\x1b&k9.5050H\x1b&a0L"},
      {{"-W90", "-M0"}, "5.050", "\x1b&k5.3039H\x1b&a0L"},
      {{"-W90", "-M10", "-R9"}, "5.050", "\x1b&k4.8000H\x1b&a10L"},
      {{"-M-5", "-R5"}, "5.050", "\x1b&k5.9627H\x1b&a-5L"},
      {{"-L240", "-F160"}, "1.262", "\x1b&k5.6471H\x1b&a9L"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-Z-", "a.txt"});
    RunResult r = box.run(args);
    EXPECT_EQ(r.exit_code, 0);
    // The check uses find, not equality, because the page and reset follow the set-up.
    EXPECT_NE(r.out.find("\x1b(1X\x1b&l" + c.vmi + "C\x1b" "9\x1b&l0ll0E" + c.hmi), std::string::npos)
        << c.args[0] << " " << c.vmi;
  }
}

TEST(Printer, FontFileFollowsLinesBiasAndThin) {
  struct Case { std::vector<std::string> args; std::string font; };
  const Case cases[] = {
      {{"-L50"}, "8font.2cl"},   {{"-L89"}, "8font.2cl"},  {{"-L90"}, "7font.2cl"},
      {{"-L219"}, "2font.2cl"},  {{"-L220"}, "1font.2cl"}, {{"-L240"}, "1font.2cl"},
      {{"-B1"}, "8font.2cl"},    {{"-B5"}, "8font.2cl"},   {{"-B-6"}, "1font.2cl"},
      {{"-B-20"}, "1font.2cl"},  {{"-B32767"}, "8font.2cl"}, {{"-H"}, "7fons.2cl"},
      {{"-X1"}, "8font.2cl"},    {{"-X2"}, "5font.2cl"},   {{"-X3"}, "2font.2cl"},
  };
  Sandbox box;
  box.write("a.txt", "");
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-Z-", "a.txt"});
    RunResult r = box.run(args);
    EXPECT_EQ(r.err, "using font: " + box.path(c.font) + "\nprinting a.txt\n") << c.args[0];
    // The 7 is the length of the reset and font prefix, and the sandbox fonts follow it byte for
    // byte.
    EXPECT_EQ(r.out.substr(0, 7 + Sandbox::font_bytes(c.font).size()),
              "\x1b" "E\x1b*c1D" + Sandbox::font_bytes(c.font));
  }
  // Without 7fons.2cl, -H falls back to 7font.2cl; with neither file, the error names 7font.2cl
  // and no output file is left.
  std::remove(box.path("7fons.2cl").c_str());
  RunResult r = box.run({"-H", "-Z-", "a.txt"});
  EXPECT_EQ(r.err, "using font: " + box.path("7font.2cl") + "\nprinting a.txt\n");
  std::remove(box.path("7font.2cl").c_str());
  r = box.run({"-H", "-Zout.pcl", "a.txt"});
  EXPECT_EQ(r.out, "cannot open font file " + box.path("7font.2cl") + "\n" + kPrompt);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(box.exists("out.pcl"));
}

// An empty font still counts: the 11 bytes are the 7-byte prefix followed at once by the next
// command.
TEST(Printer, EmptyFontFileIsAccepted) {
  Sandbox box;
  box.write("7font.2cl", "");
  box.write("a.txt", "");
  RunResult r = box.run({"-Z-", "a.txt"});
  EXPECT_EQ(r.out.substr(0, 11), "\x1b" "E\x1b*c1D\x1b(1X");
}

TEST(Printer, OutputFileIsAppendedTo) {
  Sandbox box;
  box.write("a.txt", "A\n");
  box.write("out.pcl", "old contents\n");
  EXPECT_EQ(box.run({"-Zout.pcl", "a.txt"}).exit_code, 0);
  EXPECT_EQ(box.read("out.pcl"), "old contents\n" + default_setup() + page_bytes(rows_from({"A"})) + kReset);
}

// Each file adds its own horizontal set-up, so a second copy appears, and both come ahead of the
// pages.
TEST(Printer, EachFileGetsItsHorizontalSetup) {
  Sandbox box;
  box.write("a.txt", "A\n");
  box.write("b.txt", "B\n");
  EXPECT_EQ(box.run({"-Zout.pcl", "a.txt", "b.txt"}).exit_code, 0);
  EXPECT_EQ(box.read("out.pcl"), default_setup() + "\x1b&k5.6471H\x1b&a9L" +
                                     page_bytes(rows_from({"A"})) + page_bytes(rows_from({"B"})) + kReset);
}

TEST(Printer, UnopenableOutputIsReported) {
  Sandbox box;
  box.write("a.txt", "A\n");
  // Opening fails after the font is chosen; the error and prompt go to standard output and the run
  // exits 1.
  RunResult r = box.run({"-Zno/such/dir/out.pcl", "a.txt"});
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") + "\ncannot open printer\n" + kPrompt);
  EXPECT_EQ(r.exit_code, 1);
}

TEST(Printer, WriteFailureIsReported) {
  Sandbox box;
  // 200000 bytes write past any buffer, and /dev/full fails writes with no space left once the
  // printing line is already out.
  box.write("a.txt", std::string(200000, 'x'));
  RunResult r = box.run({"-Z/dev/full", "a.txt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "using font: " + box.path("7font.2cl") + "\nprinting a.txt\ncannot write to printer\n" + kPrompt);
}

// A spooler of our own on PATH stands in for lp.
class Spooler : public ::testing::Test {
 protected:
  // Writes an executable lp script into the sandbox and puts the sandbox first on this process's
  // PATH, which launched runs inherit.
  void install(const std::string& script) {
    box_.write("lp", "#!/bin/sh\n" + script);
    chmod(box_.path("lp").c_str(), 0755);
    old_path_ = getenv("PATH");
    setenv("PATH", (box_.dir() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override { if (!old_path_.empty()) setenv("PATH", old_path_.c_str(), 1); }
  Sandbox box_;
  std::string old_path_;
};

TEST_F(Spooler, PrnPipesTheStreamToLpRaw) {
  // The script records its arguments and its input; mixed-case PrN still means the printer, and
  // the stream reaches lp unchanged with -o raw.
  install("echo \"$@\" > args.txt\ncat > spooled.pcl\n");
  box_.write("a.txt", "A\n");
  RunResult r = box_.run({"-ZPrN", "a.txt"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(box_.read("args.txt"), "-o raw\n");
  EXPECT_EQ(box_.read("spooled.pcl"), default_setup() + page_bytes(rows_from({"A"})) + kReset);
}

TEST_F(Spooler, EvenPagesGoOutAsASecondJobAfterTheOddOnesPrinted) {
  // Each spooler run names its file after the count of job files already present, so successive
  // jobs land in job0, job1 and so on.
  install("n=$(ls | grep -c '^job')\ncat > job$n.pcl\n");
  std::string text;
  for (int i = 1; i <= 250; ++i) text += std::to_string(i) + "\n";
  box_.write("a.txt", text);
  std::map<int, std::string> first, second;
  for (int i = 0; i < 192; ++i) first[i] = std::to_string(i + 1);
  for (int i = 192; i < 250; ++i) second[i - 192] = std::to_string(i + 1);
  RunResult r = box_.run({"-Zprn", "-O", "a.txt"}, "y");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(box_.read("job0.pcl"), default_setup() + page_bytes(first) + kReset);
  EXPECT_EQ(box_.read("job1.pcl"), default_setup() + page_bytes(second) + kReset);
  // Answering x to the prompt sends only the first job, which lands here in job2.
  r = box_.run({"-Zprn", "-O", "a.txt"}, "x");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(box_.read("job2.pcl"), default_setup() + page_bytes(first) + kReset);
  EXPECT_FALSE(box_.exists("job3.pcl"));
}

// libcups and the libraries it pulls in are loaded by the runs that ask
// CUPS, never by one that writes to a file or standard output.
TEST_F(Spooler, OnlyThePrinterOutputLoadsLibcups) {
  install("cat > spooled.pcl\n");
  box_.write("a.txt", "A\n");
  // LD_DEBUG=files makes the glibc loader log each library it loads to standard error.
  RunResult to_stdout = box_.launch({.args = {"-Z-", "a.txt"}, .env = {{"LD_DEBUG", "files"}}});
  EXPECT_EQ(to_stdout.exit_code, 0);
  EXPECT_EQ(to_stdout.err.find("libcups"), std::string::npos) << to_stdout.err;
  RunResult to_printer = box_.launch({.args = {"-Zprn", "a.txt"}, .env = {{"LD_DEBUG", "files"}}});
  EXPECT_EQ(to_printer.exit_code, 0);
  EXPECT_NE(to_printer.err.find("file=libcups.so.2"), std::string::npos) << to_printer.err;
}

TEST_F(Spooler, WithoutLibcupsTheStreamGoesToLpRaw) {
  install("echo \"$@\" > args.txt\ncat > spooled.pcl\n");
  box_.write("a.txt", "A\n");
  // The fault shim makes loading libcups fail, and the run still succeeds through lp.
  RunResult r = box_.launch({.args = {"-Zprn", "a.txt"},
                             .env = {{"TESSEL_FAULT_DLOPEN", "libcups"}},
                             .preload_faults = true});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(box_.read("args.txt"), "-o raw\n");
  EXPECT_EQ(box_.read("spooled.pcl"), default_setup() + page_bytes(rows_from({"A"})) + kReset);
}

TEST_F(Spooler, SpoolerThatFailsIsReported) {
  // One spooler stops reading after 10 bytes and exits 0, the other reads everything and exits 3.
  // The 300000 bytes keep the program writing after the first stops, and both runs must end in the
  // write error with exit 1.
  for (std::string script : {"head -c 10 >/dev/null; exit 0\n", "cat >/dev/null; exit 3\n"}) {
    install(script);
    box_.write("a.txt", std::string(300000, 'x'));
    RunResult r = box_.run({"-Zlpt1", "a.txt"});
    EXPECT_EQ(r.exit_code, 1) << script;
    EXPECT_NE(r.out.find("cannot write to printer\n" + kPrompt), std::string::npos) << script;
  }
}

TEST_F(Spooler, MissingSpoolerCannotOpenPrinter) {
  // PATH holds only the sandbox, which has no lp, and old_path_ gives TearDown a PATH to restore.
  setenv("PATH", box_.dir().c_str(), 1);
  old_path_ = "/usr/bin:/bin";
  box_.write("a.txt", "A\n");
  RunResult r = box_.run({"-Zprn", "a.txt"});
  EXPECT_EQ(r.out, "using font: " + box_.path("7font.2cl") + "\ncannot open printer\n" + kPrompt);
}

TEST(Printer, ClosedStandardOutputNeverMixesConsoleTextIntoTheFile) {
  Sandbox box;
  box.write("a.txt", "A\n");
  // With descriptor 1 closed by the shell, the output file may be opened as descriptor 1, so the
  // file must hold only PCL and no progress text.
  RunResult r = box.run_program("/bin/sh", {"-c", "exec >&-; ./tessel -Zout.pcl a.txt"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(box.read("out.pcl"), default_setup() + page_bytes(rows_from({"A"})) + kReset);
}

TEST(Printer, InvalidOptionAfterDashOutputGoesToStandardError) {
  Sandbox box;
  // -Z- takes standard output, so the option error and the prompt go to standard error, leaving
  // standard output empty.
  RunResult r = box.run({"-Z-", "-G"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "\n-G is an invalid option\n" + kPrompt);
}

TEST(Printer, StandardOutputCarriesOnlyPcl) {
  Sandbox box;
  box.write("a.txt", "A\n");
  RunResult r = box.run({"-Z-", "a.txt"});
  EXPECT_EQ(r.out, default_setup() + page_bytes(rows_from({"A"})) + kReset);
  EXPECT_EQ(r.err, "using font: " + box.path("7font.2cl") + "\nprinting a.txt\n");
}

}  // namespace
}  // namespace tessel::testing
