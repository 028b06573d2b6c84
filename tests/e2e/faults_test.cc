// The real program against a world that fails: outputs that stop taking
// bytes, inputs that change or cannot be read, a defaults store that dies
// halfway, and signals. Every run must end with a clear message and the
// right exit code, keep what was on disk before, and never hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expect.h"
#include "e2e/sandbox.h"

extern char** environ;

namespace tessel::testing {
namespace {


// Enough text that the output is far more than any pipe holds, so a reader
// that goes away is always noticed while the run still writes.
std::string long_text() {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i) + " of a text long enough to fill pages\n";
  return text;
}

void write_script(const Sandbox& box, const std::string& name, const std::string& body) {
  box.write(name, "#!/bin/sh\n" + body + "\n");
  chmod(box.path(name).c_str(), 0755);
}

std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string font_line(const Sandbox& box) { return "using font: " + box.path("7font.2cl") + "\n"; }

bool make_socket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return made;
}

// ----- outputs that fail -----

TEST(Faults, OutputThatStopsTakingBytes) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string lp;  // body of a fake spooler; empty: none on PATH
    bool use_lp_path = false;
    std::string expected;  // the console text before the exit prompt
    rlim_t file_size_limit = 0;  // out.pcl then holds exactly this much
  };
  const std::string printing = "printing a.txt\n";
  const std::string failed = "cannot write to printer\n";
  const Case cases[] = {
      {"full disk", {"-Z/dev/full", "a.txt"}, "", false, printing + failed},
      {"spooler reads a little and leaves", {"a.txt"}, "head -c 16 >/dev/null; exit 0", true, printing + failed},
      {"spooler reads all and fails", {"a.txt"}, "cat >/dev/null; exit 3", true, printing + failed},
      {"spooler killed", {"a.txt"}, "head -c 100 >/dev/null; kill -9 $$", true, printing + failed},
      {"spooler missing", {"a.txt"}, "", true, "cannot open printer\n"},
      {"file size limit", {"-Zout.pcl", "a.txt"}, "", false, printing + failed, 100 << 10},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", long_text());
    Launch how{c.args, {}};
    how.file_size_limit = c.file_size_limit;
    if (c.use_lp_path) {
      if (!c.lp.empty()) write_script(box, "lp", c.lp);
      how.env["PATH"] = c.lp.empty() ? box.path("no-such-dir") : box.dir() + ":/usr/bin:/bin";
    }
    RunResult r = box.launch(how);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.signal, 0) << c.what;
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.out, font_line(box) + c.expected + kPrompt) << c.what;
    EXPECT_EQ(box.read("tessel"), file_bytes(TESSEL_BINARY)) << c.what;
    if (c.file_size_limit != 0) {
      EXPECT_EQ(box.read("out.pcl").size(), c.file_size_limit) << c.what;
    }
  }
}

// Without the thread that writes in the background, the same bytes are
// written without it.
// Neither the output's writer thread nor, under a UTF-8 locale, the input's
// decoding thread is needed: without them the same bytes come out.
TEST(Faults, ThreadsThatCannotStart) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    Sandbox box;
    box.write("a.txt", long_text() + long_text() + long_text() + long_text());
    ASSERT_EQ(box.launch({{"-Zexpected.pcl", "a.txt"}, {{"LC_ALL", locale}}}).exit_code, 0);
    ASSERT_GT(box.read("expected.pcl").size(), 3u << 18);  // several buffers
    RunResult r = box.launch(
        {{"-Zout.pcl", "a.txt"}, {{"LC_ALL", locale}, {"TESSEL_FAULT_THREAD", "1"}}, true});
    EXPECT_EQ(r.signal, 0) << locale;
    EXPECT_EQ(r.exit_code, 0) << locale;
    EXPECT_EQ(r.out, font_line(box) + "printing a.txt\n") << locale;
    EXPECT_TRUE(box.read("out.pcl") == box.read("expected.pcl")) << locale;
  }
}

TEST(Faults, StandardOutputThatCannotTakeThePrintout) {
  struct Case { const char* what; bool closed, reader_gone; std::string console; };
  const Case cases[] = {
      // With nothing behind standard output the printout would vanish.
      {"closed", true, false, "cannot open printer\n" + kPrompt},
      // As with "| head": the reader has had what it wanted, and nothing
      // is left to say or wait for.
      {"reader gone", false, true, "printing a.txt\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", long_text());
    Launch how{{"-Z-", "a.txt"}, {}};
    how.close_stdout = c.closed;
    how.stdout_reader_gone = c.reader_gone;
    RunResult r = box.launch(how);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.signal, 0) << c.what;
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.err, font_line(box) + c.console) << c.what;
  }
}

TEST(Faults, FifoOutputWhoseReaderLeaves) {
  Sandbox box;
  box.write("a.txt", long_text());
  ASSERT_EQ(mkfifo(box.path("out.fifo").c_str(), 0644), 0);
  std::thread reader([&] {
    int fd = open(box.path("out.fifo").c_str(), O_RDONLY);
    char some[16];
    if (fd >= 0) {
      if (read(fd, some, sizeof some) < 0) {
      }
      close(fd);
    }
  });
  RunResult r = box.launch({{"-Zout.fifo", "a.txt"}, {}});
  reader.join();
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, font_line(box) + "printing a.txt\ncannot write to printer\n" + kPrompt);
}

TEST(Faults, OutputFileKeepsItsEarlierContentsWhenTheDiskFills) {
  Sandbox box;
  box.write("a.txt", long_text());
  box.write("out.pcl", "EARLIER RUN\n");
  Launch how{{"-Zout.pcl", "a.txt"}, {{"TESSEL_FAULT_WRITE", "out.pcl:1000"}}, true};
  RunResult r = box.launch(how);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, font_line(box) + "printing a.txt\ncannot write to printer\n" + kPrompt);
  std::string out = box.read("out.pcl");
  EXPECT_EQ(out.substr(0, 12), "EARLIER RUN\n");
  EXPECT_EQ(out.size(), 1000u + 12u);
}

// ----- an output that is also an input -----

// Read while it is being appended to, such a file would grow until the
// disk is full; the limit only stops a run that does so anyway.
constexpr rlim_t kGrowthLimit = 10 << 20;

TEST(Faults, InputThatIsTheOutputIsRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string stdout_file;  // appended to by standard output
    std::string refused;
  };
  const Case cases[] = {
      {"named as the output", {"-Za.txt", "a.txt"}, "", "a.txt"},
      {"a link to the output", {"-Za.txt", "b.txt", "link.txt"}, "", "link.txt"},
      {"standard output appended to it", {"-Z-", "b.txt"}, "b.txt", "b.txt"},
      {"standard output by its name", {"-Z/dev/stdout", "b.txt"}, "b.txt", "b.txt"},
      {"created by the run as its output", {"-Zout.pcl", "a.txt", "out.pcl"}, "", "out.pcl"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", long_text());
    box.write("b.txt", "B\n");
    std::filesystem::create_symlink("a.txt", box.path("link.txt"));
    Launch how{c.args, {}};
    how.stdout_file = c.stdout_file;
    how.stdout_append = true;
    how.file_size_limit = kGrowthLimit;
    RunResult r = box.launch(how);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.signal, 0) << c.what;
    EXPECT_EQ(r.exit_code, 1) << c.what;
    std::string console = c.stdout_file.empty() ? r.out : r.err;
    EXPECT_EQ(console, font_line(box) + c.refused + " is the output file\n" + kPrompt) << c.what;
    // Nothing was sent: the files are as they were, a new output is empty.
    EXPECT_EQ(box.read("a.txt"), long_text()) << c.what;
    EXPECT_EQ(box.read("b.txt"), "B\n") << c.what;
    if (box.exists("out.pcl")) {
      EXPECT_EQ(box.read("out.pcl"), "") << c.what;
    }
  }
}

// Only a regular file can be read back while it is written; a device
// such as /dev/null may be both the input and the output.
TEST(Faults, DeviceThatIsInputAndOutputIsNoLoop) {
  Sandbox box;
  RunResult r = box.launch({{"-Z/dev/null", "/dev/null"}, {}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, font_line(box) + "printing /dev/null\n");
}

TEST(Faults, WildcardNeverMatchesTheOutput) {
  for (bool existed : {false, true}) {
    Sandbox box;
    std::filesystem::create_directory(box.path("d"));
    box.write("d/a.txt", "A\n");
    box.write("d/b.txt", "B\n");
    if (existed) box.write("d/zz.pcl", "EARLIER RUN\n");
    Launch how{{"-Zd/zz.pcl", "d/*"}, {}};
    how.file_size_limit = kGrowthLimit;
    RunResult r = box.launch(how);
    EXPECT_EQ(r.signal, 0) << existed;
    EXPECT_EQ(r.exit_code, 0) << existed;
    EXPECT_EQ(r.out, font_line(box) + "printing d/a.txt\nprinting d/b.txt\n") << existed;
    std::string out = box.read("d/zz.pcl");
    EXPECT_EQ(out.find("EARLIER RUN"), existed ? 0 : std::string::npos) << existed;
    // One run's set-up, and no page of the output's own bytes.
    EXPECT_EQ(out.find("\x1b" "E\x1b*c1D"), out.rfind("\x1b" "E\x1b*c1D")) << existed;
    EXPECT_LT(out.size(), 100000u) << existed;
  }
}

// Console text must not land inside the printout when the output is
// standard output under another name.
TEST(Faults, OutputNamingStandardOutputIsTakenAsDash) {
  for (const char* name : {"/dev/stdout", "/proc/self/fd/1"}) {
    Sandbox box;
    box.write("a.txt", "A\n");
    ASSERT_EQ(box.launch({{"-Zexpected.pcl", "a.txt"}, {}}).exit_code, 0);
    Launch how{{std::string("-Z") + name, "a.txt"}, {}};
    how.stdout_file = "out.pcl";
    RunResult r = box.launch(how);
    EXPECT_EQ(r.exit_code, 0) << name;
    EXPECT_EQ(r.err, font_line(box) + "printing a.txt\n") << name;
    EXPECT_EQ(box.read("out.pcl"), box.read("expected.pcl")) << name;
  }
}

// ----- a program whose own path cannot be known -----

// A copy of the program in a directory deeper than any path the system
// will name, built and removed one level at a time.
class DeepProgram {
 public:
  explicit DeepProgram(const Sandbox& box) {
    levels_.push_back(open(box.dir().c_str(), O_DIRECTORY | O_CLOEXEC));
    const std::string name(200, 'd');
    while (levels_.size() * (name.size() + 1) < PATH_MAX + 300) {
      mkdirat(levels_.back(), name.c_str(), 0755);
      levels_.push_back(openat(levels_.back(), name.c_str(), O_DIRECTORY | O_CLOEXEC));
    }
    std::string bytes = file_bytes(TESSEL_BINARY);
    int fd = openat(levels_.back(), "tessel", O_WRONLY | O_CREAT | O_CLOEXEC, 0755);
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) fd_ = -1;
    close(fd);
    fd_ = openat(levels_.back(), "tessel", O_RDONLY | O_CLOEXEC);
  }
  ~DeepProgram() {
    close(fd_);
    unlinkat(levels_.back(), "tessel", 0);
    const std::string name(200, 'd');
    for (size_t i = levels_.size() - 1; i > 0; --i) {
      close(levels_[i]);
      unlinkat(levels_[i - 1], name.c_str(), AT_REMOVEDIR);
    }
    close(levels_[0]);
  }
  DeepProgram(const DeepProgram&) = delete;
  DeepProgram& operator=(const DeepProgram&) = delete;

  // Runs it, by its descriptor, in the sandbox directory. Both outputs are
  // small, so reading one to its end and then the other cannot block.
  RunResult run(const Sandbox& box, std::vector<std::string> args) const {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe");
    ArgumentVector argv("tessel", args);
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(out_pipe[1], 1);
      dup2(err_pipe[1], 2);
      if (chdir(box.dir().c_str()) != 0) _exit(126);
      fexecve(fd_, argv.data(), environ);
      _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunResult result;
    char buffer[4096];
    for (ssize_t got; (got = read(out_pipe[0], buffer, sizeof buffer)) > 0;)
      result.out.append(buffer, static_cast<size_t>(got));
    for (ssize_t got; (got = read(err_pipe[0], buffer, sizeof buffer)) > 0;)
      result.err.append(buffer, static_cast<size_t>(got));
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
  }

 private:
  std::vector<int> levels_;
  int fd_ = -1;
};

// Its fonts and stored defaults lie beside the program; when that place is
// unknown, nothing is taken from anywhere else (such as the fonts in the
// current directory).
TEST(Faults, ProgramWhosePathIsTooLongStops) {
  for (const char* option : {"-Zout.pcl", "-Y1"}) {
    Sandbox box;
    box.write("a.txt", "A\n");
    DeepProgram deep(box);
    RunResult r = deep.run(box, {option, "a.txt"});
    EXPECT_EQ(r.signal, 0) << option;
    EXPECT_EQ(r.exit_code, 1) << option;
    EXPECT_EQ(r.out, "cannot find the program's directory\n" + kPrompt) << option;
    EXPECT_FALSE(box.exists("out.pcl")) << option;
  }
}

// ----- a font file cut short -----

struct FontCase {
  const char* what;
  std::string font;
  bool whole;
};

// A whole font is sent as it is; any other is refused before anything is.
void expect_font_taken_or_refused(const FontCase& c) {
  Sandbox box;
  box.write("7font.2cl", c.font);
  box.write("a.txt", "A\n");
  RunResult r = box.launch({{"-Zout.pcl", "a.txt"}, {}});
  if (c.whole) {
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_NE(box.read("out.pcl").find(c.font), std::string::npos) << c.what;
  } else {
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.out, "cannot read font file " + box.path("7font.2cl") + "\n" + kPrompt) << c.what;
    EXPECT_FALSE(box.exists("out.pcl")) << c.what;
  }
}

// A download command's data that ends early would make the printer take
// the page text as font data; the check comes before anything is sent.
TEST(Faults, FontFileCutShortIsRefused) {
  const std::string header = "\x1b)s64W" + std::string(64, 'h');
  const std::string character = "\x1b*c33E\x1b(s20W" + std::string(20, 'c');
  const FontCase cases[] = {
      {"whole", header + character, true},
      {"header cut short", "\x1b)s263W" + std::string(91, 'h'), false},
      {"character data cut short", header + character.substr(0, character.size() - 1), false},
      {"cut inside a command", header + "\x1b(s2", false},
      {"cut after its escape byte", header + "\x1b", false},
  };
  for (const FontCase& c : cases) expect_font_taken_or_refused(c);
}

// The built fonts carry a CRC of all their bytes: a font damaged on disk
// is refused like one cut short, before anything is sent.
TEST(Faults, DamagedFontIsRefused) {
  const std::string real = file_bytes(std::filesystem::path(TESSEL_BINARY).parent_path() / "7font.2cl");
  ASSERT_GT(real.size(), 6000u);
  std::string zeroed = real;
  std::fill(zeroed.begin() + 3000, zeroed.begin() + 6000, '\0');
  std::string flipped = real;
  flipped[real.size() - 10] ^= 0x10;
  const FontCase cases[] = {
      {"as built", real, true},
      {"bytes zeroed in its middle", zeroed, false},
      {"one bit of a glyph", flipped, false},
  };
  for (const FontCase& c : cases) expect_font_taken_or_refused(c);
}

// ----- names that would speak to the printer -----

// A byte below 32 in a file name would reach the printer as a command in
// the page footer (ESC E resets it, a form feed ejects a page), and the
// terminal as one in the console's "printing" line.
TEST(Faults, ControlBytesInAFileNameNeverReachThePrinter) {
  struct Case { const char* what; std::string file, arg, shown; };
  const Case cases[] = {
      {"escape sequences", "x\x1b" "E\x1b&l1O.txt", "x\x1b" "E\x1b&l1O.txt", "x?E?&l1O.txt"},
      {"matched by a wildcard", "x\x1b" "E.txt", "x*", "x?E.txt"},
      {"form feed and line end", "f\f\n\r.txt", "f\f\n\r.txt", "f???.txt"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write(c.file, "A\n");
    RunResult r = box.run({"-N", "-Zout.pcl", c.arg});
    EXPECT_EQ(r.exit_code, 0) << c.what;
    // Nor the terminal: the console shows the name as the footer does.
    EXPECT_EQ(r.out, font_line(box) + "printing " + c.shown + "\n") << c.what;
    PageShape shape;
    shape.footer_name = c.shown;
    shape.footer_number = 1;
    EXPECT_EQ(box.read("out.pcl"), default_setup() + page_bytes(rows_from({"A"}), shape) + kReset) << c.what;
  }
}

// ----- inputs that cannot be read or change -----

TEST(Faults, InputsThatCannotBeRead) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::map<std::string, std::string> env;
    std::string expected;  // console text after the font line
  };
  const Case cases[] = {
      {"directory", {"adir"}, {}, "adir is not a file\nfilename error\n"},
      {"socket", {"in.socket"}, {}, "in.socket is not a file\nfilename error\n"},
      {"dangling link", {"dangling"}, {}, "cannot find dangling\nfilename error\n"},
      // A regular file whose reading fails, whoever runs the test.
      {"read error", {"/proc/self/mem"}, {}, "printing /proc/self/mem\nfilename error\n"},
      {"permission denied", {"a.txt"}, {{"TESSEL_FAULT_DENY", "a.txt"}}, "printing a.txt\nfilename error\n"},
      {"second of two denied", {"b.txt", "a.txt"}, {{"TESSEL_FAULT_DENY", "a.txt"}},
       "printing b.txt\nprinting a.txt\nfilename error\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", "A\n");
    box.write("b.txt", "B\n");
    std::filesystem::create_directory(box.path("adir"));
    ASSERT_TRUE(make_socket(box.path("in.socket")));
    std::filesystem::create_symlink(box.path("nowhere"), box.path("dangling"));
    Launch how{{"-Zout.pcl"}, c.env, !c.env.empty()};
    how.args.insert(how.args.end(), c.names.begin(), c.names.end());
    RunResult r = box.launch(how);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.out, font_line(box) + c.expected + kPrompt) << c.what;
  }
}

// A name without wildcards that leads to no file is a mistake: the other
// files print, the name is reported where it comes, and the run fails. A
// pattern that matches nothing is passed over in silence.
TEST(Faults, NamedFileThatIsNotThere) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string keys;
    int exit_code;
    std::string console;  // after the font line
  };
  const Case cases[] = {
      {"missing among others", {"a.txt", "nosuch.txt", "b.txt"}, "", 1,
       "printing a.txt\ncannot find nosuch.txt\nprinting b.txt\n" + kPrompt},
      {"a directory", {"a.txt", "adir", "b.txt"}, "", 1,
       "printing a.txt\nadir is not a file\nprinting b.txt\n" + kPrompt},
      {"control bytes in the name", {"a.txt", "no\x1b" "c\rsuch", "b.txt"}, "", 1,
       "printing a.txt\ncannot find no?c?such\nprinting b.txt\n" + kPrompt},
      {"both passes of odd and even pages", {"-O", "a.txt", "nosuch.txt", "b.txt"}, "y", 1,
       "printing a.txt\ncannot find nosuch.txt\nprinting b.txt\n" + kEvenPassQuestion +
           "yprinting a.txt\ncannot find nosuch.txt\nprinting b.txt\n" + kPrompt},
      {"a pattern that matches nothing", {"a.txt", "nomatch*", "b.txt"}, "", 0,
       "printing a.txt\nprinting b.txt\n"},
      {"an empty name", {"a.txt", "", "b.txt"}, "", 0, "printing a.txt\nprinting b.txt\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", "A\n");
    box.write("b.txt", "B\n");
    std::filesystem::create_directory(box.path("adir"));
    Launch how{{"-Zout.pcl"}, {}};
    how.args.insert(how.args.end(), c.args.begin(), c.args.end());
    how.input = c.keys;
    RunResult r = box.launch(how);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(r.out, font_line(box) + c.console) << c.what;
    std::string out = box.read("out.pcl");
    EXPECT_NE(out.find("A   "), std::string::npos) << c.what;
    EXPECT_NE(out.find("B   "), std::string::npos) << c.what;
    EXPECT_EQ(out.substr(out.size() - 3), "\f\x1b" "E") << c.what;
  }
}

// Nothing to print: not even the set-up or the reset reaches the output.
TEST(Faults, RunThatFindsNothingToPrintAddsNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string before;  // in x.pcl; empty: no such file
    std::map<std::string, std::string> faults;
    std::string console;  // after the font line
  };
  const Case cases[] = {
      {"a pattern that matches only the output it creates", {"x.*"}, "", {}, "filename error\n"},
      {"the same, the output there before", {"x.*"}, "EARLIER RUN\n", {}, "filename error\n"},
      {"names that lead nowhere", {"nosuch", "nomatch*"}, "", {}, "cannot find nosuch\nfilename error\n"},
      {"a file that cannot be opened", {"a.txt"}, "", {{"TESSEL_FAULT_DENY", "a.txt"}},
       "printing a.txt\nfilename error\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", "A\n");
    if (!c.before.empty()) box.write("x.pcl", c.before);
    Launch how{{"-Zx.pcl"}, c.faults, !c.faults.empty()};
    how.args.insert(how.args.end(), c.args.begin(), c.args.end());
    RunResult r = box.launch(how);
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.out, font_line(box) + c.console + kPrompt) << c.what;
    EXPECT_EQ(box.read("x.pcl"), c.before) << c.what;
  }
}

// With standard input closed, /dev/stdin leads nowhere; /dev/null is
// still itself.
TEST(Faults, ClosedStandardInput) {
  struct Case { const char* what; std::string name; int exit_code; std::string console; };
  const Case cases[] = {
      {"named as /dev/stdin", "/dev/stdin", 1, "cannot find /dev/stdin\nfilename error\n" + kPrompt},
      {"/dev/null given", "/dev/null", 0, "printing /dev/null\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    Launch how{{"-Z-", c.name}, {}};
    how.close_stdin = true;
    RunResult r = box.launch(how);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(r.err, font_line(box) + c.console) << c.what;
    if (c.exit_code != 0) {
      EXPECT_EQ(r.out, "") << c.what;
    }
  }
}

// A stream that must be read twice (-U, -O) is copied first. When that
// cannot be done the cause is named and nothing reaches the output; a
// stream that never ends is refused at a stated size, not when the disk
// is full.
TEST(Faults, StreamThatCannotBeCopied) {
  struct Case {
    const char* what;
    std::string name;
    std::string spool;  // TMPDIR, in the sandbox
    std::map<std::string, std::string> faults;
    std::string message;  // DIR stands for TMPDIR
  };
  const Case cases[] = {
      {"temporary directory missing", "/dev/stdin", "missing", {},
       "cannot copy standard input to DIR: No such file or directory"},
      {"temporary directory full", "/dev/stdin", "spool", {{"TESSEL_FAULT_WRITE", "spool/:100"}},
       "cannot copy standard input to DIR: No space left on device"},
      {"a stream that never ends", "/dev/zero", "spool", {}, "cannot copy /dev/zero to DIR: longer than 64 MiB"},
      {"a stream that cannot be opened", "in.fifo", "spool", {{"TESSEL_FAULT_DENY", "in.fifo"}},
       "cannot read in.fifo: Permission denied"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    std::filesystem::create_directory(box.path("spool"));
    ASSERT_EQ(mkfifo(box.path("in.fifo").c_str(), 0600), 0);
    Launch how{{"-U1", "-Zout.pcl", c.name}, c.faults, !c.faults.empty()};
    how.env["TMPDIR"] = box.path(c.spool);
    how.input = long_text();
    RunResult r = box.launch(how);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.exit_code, 1) << c.what;
    std::string message = c.message;
    if (size_t dir = message.find("DIR"); dir != std::string::npos) message.replace(dir, 3, box.path(c.spool));
    EXPECT_EQ(r.out, font_line(box) + "printing " + c.name + "\n" + message + "\n" + kPrompt) << c.what;
    EXPECT_EQ(box.read("out.pcl"), "") << c.what;
  }
}

// The automargin scan reads a file once and then opens it again to print
// it; the file changes in between.
TEST(Faults, InputChangesBetweenMeasuringAndPrinting) {
  struct Case {
    const char* what;
    const char* action;
    int exit_code;
    std::string console;  // after "printing a.txt\n"
    std::vector<std::string> printed, absent;
  };
  const Case cases[] = {
      {"removed", "remove", 1, "margin=9, column width=69 filename error\n", {}, {"first"}},
      {"truncated", "truncate", 0, "margin=9, column width=69 ", {"fir"}, {"first line"}},
      {"grown", "grow", 0, "margin=9, column width=69 ",
       {"first line", "second line", "grown line one", "grown line two"}, {}},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", "first line\nsecond line\n");
    Launch how{{"-U9", "-Zout.pcl", "a.txt"}, {{"TESSEL_FAULT_REOPEN", std::string("a.txt:") + c.action}}, true};
    RunResult r = box.launch(how);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
    std::string expected = font_line(box) + "printing a.txt\n" + c.console;
    if (c.exit_code != 0) expected += kPrompt;
    EXPECT_EQ(r.out, expected) << c.what;
    std::string out = box.read("out.pcl");
    for (const std::string& text : c.printed) EXPECT_NE(out.find(text), std::string::npos) << c.what << ": " << text;
    for (const std::string& text : c.absent) EXPECT_EQ(out.find(text), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(out.substr(out.size() - 3), "\f\x1b" "E") << c.what;
  }
}

// ----- a defaults store that fails -----

std::vector<std::string> leftovers(const Sandbox& box) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(box.dir())) {
    std::string name = entry.path().filename().string();
    if (name.rfind(".tessel", 0) == 0) names.push_back(name);
  }
  return names;
}

TEST(Faults, DefaultsStoreThatFailsKeepsTheProgram) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    bool killed;
  };
  const Case cases[] = {
      {"disk full while writing", {{"TESSEL_FAULT_WRITE", ".tessel-new-:1000"}}, false},
      {"disk full at once", {{"TESSEL_FAULT_WRITE", ".tessel-new-:0"}}, false},
      {"rename refused", {{"TESSEL_FAULT_RENAME", ".tessel-new-"}}, false},
      {"killed while writing", {{"TESSEL_FAULT_WRITE_KILL", ".tessel-new-:1000"}}, true},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const std::string program = box.read("tessel");
    const std::string listing = box.launch({{"-Y1"}, {}}).out;
    ASSERT_NE(listing.find("lines/page(-L) = 96"), std::string::npos);
    RunResult r = box.launch({{"-Y2", "-L80"}, c.env, true});
    EXPECT_FALSE(r.timed_out) << c.what;
    if (c.killed) {
      EXPECT_EQ(r.signal, SIGKILL) << c.what;
    } else {
      EXPECT_EQ(r.exit_code, 1) << c.what;
      EXPECT_EQ(r.out, "cannot store default settings\n" + listing) << c.what;
      EXPECT_TRUE(leftovers(box).empty()) << c.what;
    }
    // The program is whole and starts from the defaults it had.
    EXPECT_EQ(box.read("tessel"), program) << c.what;
    EXPECT_EQ(box.launch({{"-Y1"}, {}}).out, listing) << c.what;
  }
}

TEST(Faults, DefaultsStoreThatMayNotWrite) {
  struct Case { const char* what; std::string path; };
  const Case cases[] = {{"program marked read-only", "tessel"}, {"directory marked read-only", "."}};
  for (const Case& c : cases) {
    Sandbox box;
    const std::string program = box.read("tessel");
    ASSERT_EQ(chmod(box.path(c.path).c_str(), 0555), 0);
    RunResult r = box.launch({{"-Y2", "-L80"}, {}});
    chmod(box.path(c.path).c_str(), 0755);
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.out, "can't access default settings" + kPrompt) << c.what;
    EXPECT_EQ(box.read("tessel"), program) << c.what;
    EXPECT_TRUE(leftovers(box).empty()) << c.what;
  }
}

// ----- prompts where nobody can press a key -----

// "Press any key" waits only on a terminal; a script whose standard input
// stays open must not hang. The even-pages question still reads standard
// input, so that it can be answered by a script.
TEST(Faults, PressAnyKeyGoesOnWithoutATerminal) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    bool stays_open;
    int exit_code;
    std::string console;  // after the font line
  };
  const Case cases[] = {
      {"exit prompt, input left open", {"-Zout.pcl", "nomatch*"}, "", true, 1, "filename error\n" + kPrompt},
      {"exit prompt, a key waiting", {"-Zout.pcl", "nomatch*"}, "k", false, 1, "filename error\n" + kPrompt},
      {"page pause, input left open", {"-P", "-Zout.pcl", "a.txt"}, "", true, 0, "printing a.txt\n" + kPausePrompt},
      {"even-pages question, answered", {"-O", "-Zout.pcl", "a.txt"}, "y", true, 0,
       "printing a.txt\n" + kEvenPassQuestion + "yprinting a.txt\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", "A\n");
    Launch how{c.args, {}};
    how.input = c.input;
    how.input_stays_open = c.stays_open;
    RunResult r = box.launch(how);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(r.out, font_line(box) + c.console) << c.what;
  }
}

// ----- signals while a key is awaited -----

struct TerminalRun {
  int master = -1, slave = -1;
  pid_t pid = -1;
  std::string seen;

  ~TerminalRun() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }

  // Reads the terminal until the text appears or the time is up.
  bool wait_for(const std::string& text) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeLimitMs);
    while (seen.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char buffer[4096];
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) return false;
        seen.append(buffer, static_cast<size_t>(got));
      }
    }
    return true;
  }

  // Takes whatever the program has written so far, without waiting.
  void drain() {
    pollfd p{master, POLLIN, 0};
    char buffer[4096];
    while (poll(&p, 1, 0) > 0) {
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) return;
      seen.append(buffer, static_cast<size_t>(got));
    }
  }

  // Waits until the program has switched the terminal to single keys.
  bool wait_for_key_mode() {
    for (int i = 0; i < kTimeLimitMs / 10; ++i) {
      termios now;
      if (tcgetattr(slave, &now) == 0 && !(now.c_lflag & ICANON)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

bool same_mode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(Faults, InterruptWhileWaitingForAKeyLeavesTheTerminalAsFound) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string prompt;
    const char* keys;  // typed at the prompt; nullptr: a signal instead
    int signal;        // sent with kill() when not typed
  };
  const Case cases[] = {
      {"ctrl-c at the exit prompt", {"-G"}, "press any key to continue", "\x03", 0},
      {"ctrl-c at the page pause", {"-P", "-Zout.pcl", "a.txt"}, "press any key when ready to print", "\x03", 0},
      {"ctrl-c at the even-pages question", {"-O", "-Zout.pcl", "a.txt"}, "press X:", "\x03", 0},
      {"terminated at the exit prompt", {"-G"}, "press any key to continue", nullptr, SIGTERM},
      {"hung up at the page pause", {"-P", "-Zout.pcl", "a.txt"}, "ready to print", nullptr, SIGHUP},
      // Signals nobody types, from a timer, a limit or another program.
      {"user signal at the page pause", {"-P", "-Zout.pcl", "a.txt"}, "ready to print", nullptr, SIGUSR1},
      {"alarm at the exit prompt", {"-G"}, "press any key to continue", nullptr, SIGALRM},
      {"processor time limit at the even-pages question", {"-O", "-Zout.pcl", "a.txt"}, "press X:", nullptr,
       SIGXCPU},
      {"a key at the exit prompt", {"-G"}, "press any key to continue", "y", 0},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", "A\n");
    TerminalRun t;
    ASSERT_EQ(openpty(&t.master, &t.slave, nullptr, nullptr, nullptr), 0);
    termios before;
    ASSERT_EQ(tcgetattr(t.slave, &before), 0);
    std::string program = box.program();
    std::string dir = box.dir();
    ArgumentVector argv(program, c.args);
    t.pid = fork();
    ASSERT_GE(t.pid, 0);
    if (t.pid == 0) {
      setsid();
      ioctl(t.slave, TIOCSCTTY, 0);
      for (int fd = 0; fd <= 2; ++fd) dup2(t.slave, fd);
      close(t.master);
      if (chdir(dir.c_str()) != 0) _exit(126);
      for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM, SIGXCPU}) signal(s, SIG_DFL);
      rlimit no_core = {0, 0};  // SIGXCPU would leave one
      setrlimit(RLIMIT_CORE, &no_core);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    ASSERT_TRUE(t.wait_for(c.prompt)) << c.what << ": " << t.seen;
    ASSERT_TRUE(t.wait_for_key_mode()) << c.what;
    if (c.keys) {
      ASSERT_EQ(write(t.master, c.keys, strlen(c.keys)), static_cast<ssize_t>(strlen(c.keys)));
    } else {
      kill(t.pid, c.signal);
    }
    // The program may still write to the terminal; keep it drained.
    int status = 0;
    for (int i = 0; i < kTimeLimitMs / 10; ++i) {
      t.drain();
      if (waitpid(t.pid, &status, WNOHANG) == t.pid) {
        t.pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(t.pid, -1) << c.what << ": still running";
    termios after;
    ASSERT_EQ(tcgetattr(t.slave, &after), 0);
    EXPECT_TRUE(same_mode(before, after)) << c.what;
    if (c.keys && c.keys[0] == 'y') {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.what;
    } else {
      // The interruption keeps its ordinary effect: the program ends by it.
      int expected = c.keys ? SIGINT : c.signal;
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == expected) << c.what;
    }
  }
}

// The state letter of a process: "T" while it is stopped.
bool wait_until_stopped(pid_t pid) {
  for (int i = 0; i < kTimeLimitMs / 10; ++i) {
    std::string stat = file_bytes("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    if (paren != std::string::npos && stat.compare(paren + 1, 3, " T ") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Ctrl-Z at a prompt, then fg: the prompt takes single keys again, so one
// key answers this pause only. The program runs as a shell runs a job, in
// a process group of its own in the terminal's foreground, beside a parent
// that only waits for it; otherwise Ctrl-Z could not stop it.
TEST(Faults, PromptTakesSingleKeysAgainAfterStopAndContinue) {
  Sandbox box;
  std::string text;
  for (int i = 0; i < 150; ++i) text += "line\n";  // two pages of 100 rows
  box.write("a.txt", text);
  TerminalRun t;
  ASSERT_EQ(openpty(&t.master, &t.slave, nullptr, nullptr, nullptr), 0);
  termios before;
  ASSERT_EQ(tcgetattr(t.slave, &before), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  std::string program = box.program();
  std::string dir = box.dir();
  ArgumentVector argv(program, {"-P", "-L50", "-Zout.pcl", "a.txt"});
  t.pid = fork();
  ASSERT_GE(t.pid, 0);
  if (t.pid == 0) {
    setsid();
    ioctl(t.slave, TIOCSCTTY, 0);
    signal(SIGTTOU, SIG_IGN);
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      tcsetpgrp(t.slave, getpid());
      for (int fd = 0; fd <= 2; ++fd) dup2(t.slave, fd);
      close(t.master);
      close(report[0]);
      close(report[1]);
      if (chdir(dir.c_str()) != 0) _exit(126);
      for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGTTOU}) signal(s, SIG_DFL);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(t.slave, job);
    if (write(report[1], &job, sizeof job) != sizeof job) _exit(125);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  close(report[1]);
  pid_t job = -1;
  ASSERT_EQ(read(report[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
  close(report[0]);
  struct KillJob {
    pid_t pid;
    ~KillJob() { kill(pid, SIGKILL); }
  } kill_job{job};

  const std::string pause = "press any key when ready to print";
  ASSERT_TRUE(t.wait_for(pause)) << t.seen;
  ASSERT_TRUE(t.wait_for_key_mode());
  ASSERT_EQ(write(t.master, "\x1a", 1), 1);  // Ctrl-Z
  ASSERT_TRUE(wait_until_stopped(job));
  termios stopped;
  ASSERT_EQ(tcgetattr(t.slave, &stopped), 0);
  EXPECT_TRUE(same_mode(before, stopped));  // the shell gets its terminal back
  kill(job, SIGCONT);                       // fg
  ASSERT_TRUE(t.wait_for_key_mode());
  ASSERT_EQ(write(t.master, "y", 1), 1);  // one key, no Enter
  ASSERT_TRUE(t.wait_for("y" + pause)) << t.seen;
  ASSERT_TRUE(t.wait_for_key_mode());
  ASSERT_EQ(write(t.master, "z", 1), 1);
  int status = 0;
  for (int i = 0; i < kTimeLimitMs / 10 && t.pid > 0; ++i) {
    t.drain();
    if (waitpid(t.pid, &status, WNOHANG) == t.pid) t.pid = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(t.pid, -1) << "still running: " << t.seen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << t.seen;
  termios after;
  ASSERT_EQ(tcgetattr(t.slave, &after), 0);
  EXPECT_TRUE(same_mode(before, after));
  EXPECT_EQ(std::count(t.seen.begin(), t.seen.end(), '\f'), 0);
  std::string out = box.read("out.pcl");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 2);
}

}  // namespace
}  // namespace tessel::testing
