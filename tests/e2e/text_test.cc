// Text as Linux users have it: UTF-8 under a UTF-8 locale, and text that
// comes from a pipe, a named pipe or standard input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expect.h"
#include "e2e/sandbox.h"

namespace tessel::testing {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += s;
  return all;
}

std::string font_line(const Sandbox& box) { return "using font: " + box.path("7font.2cl") + "\n"; }

// A run under the given locale.
RunResult run_in(const Sandbox& box, const std::string& locale, std::vector<std::string> args,
                 std::string input = "") {
  Launch how;
  how.args = std::move(args);
  how.env["LC_ALL"] = locale;
  how.input = std::move(input);
  return box.launch(how);
}

TEST(Utf8Text, CharactersUnderAUtf8Locale) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string text;
    std::vector<std::string> rows;
  };
  const std::string e80 = repeat("\u00e9", 80);
  const Case cases[] = {
      {"letters of the code page", {}, "Caf\u00e9 \u250c \u2588 \u00bd \u03b1\n",
       {"Caf\x82 \xda \xdb \xab \xe0"}},
      {"box drawing", {}, "\u250c\u2500\u2500\u2510\n\u2502ab\u2502\n\u2514\u2500\u2500\u2518\n",
       {"\xda\xc4\xc4\xbf", "\xb3" "ab\xb3", "\xc0\xc4\xc4\xd9"}},
      {"blocks and shades", {}, "\u2591\u2592\u2593\u2588\u2584\u258c\u2590\u2580\n",
       {"\xb0\xb1\xb2\xdb\xdc\xdd\xde\xdf"}},
      {"a character without a glyph or spelling", {}, "\u4e2dx\n", {"?x"}},
      {"curly quotes, a dash, the euro", {}, "\u201cso\u201d \u2018it\u2019s\u2019 \u2013 5\u20ac\n",
       {"\"so\" 'it's' - 5EUR"}},
      {"bytes that are not UTF-8 print as they are", {}, "\x82\xff\xc3(\n", {"\x82\xff\xc3("}},
      {"80 two-byte characters fill 80 columns", {}, e80 + "\n" + e80 + "\u00e9\n",
       {repeat("\x82", 80), repeat("\x82", 80), "\x82"}},
      {"cut lines count characters", {"-T"}, e80 + "xyz\nnext\n", {repeat("\x82", 80), "next"}},
      {"tab stops count characters", {}, "\u00e9\u00e9\tx\n", {"\x82\x82      x"}},
      {"automargin counts characters", {"-U9"}, repeat("\u2500", 72) + "\n",
       {repeat("\xc4", 72)}},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("a.txt", c.text);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-Zout.pcl", "a.txt"});
    RunResult r = run_in(box, "C.UTF-8", args);
    EXPECT_EQ(r.exit_code, 0) << c.what;
    // The one automargin case's widest line has 72 characters.
    bool automargin = c.options == std::vector<std::string>{"-U9"};
    EXPECT_EQ(r.out, font_line(box) + "printing a.txt\n" +
                         (automargin ? "margin=9, column width=73 " : "")) << c.what;
    PageShape shape;
    shape.width = automargin ? 73 : 80;
    std::map<int, std::string> rows;
    for (size_t i = 0; i < c.rows.size(); ++i) rows[static_cast<int>(i)] = c.rows[i];
    EXPECT_NE(box.read("out.pcl").find(page_bytes(rows, shape) + kReset), std::string::npos) << c.what;
  }
}

// The footer's name is decoded like the text; the console names the file
// as the file system spells it. Under the C locale both keep the bytes.
TEST(Utf8Text, FooterNameFollowsTheLocale) {
  const std::string name = "caf\u00e9.txt";
  for (const std::string locale : {"C.UTF-8", "C"}) {
    Sandbox box;
    box.write(name, "\u00e9\n");
    RunResult r = run_in(box, locale, {"-N", "-Zout.pcl", name});
    EXPECT_EQ(r.out, font_line(box) + "printing " + name + "\n");
    bool utf8 = locale != "C";
    PageShape shape;
    shape.footer_name = utf8 ? "caf\x82.txt" : name;
    shape.footer_number = 1;
    EXPECT_EQ(box.read("out.pcl"),
              default_setup() + page_bytes({{0, utf8 ? "\x82" : "\u00e9"}}, shape) + kReset)
        << locale;
  }
}

// ----- text from streams -----

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// The pages of numbered lines at the default 96 lines and the given width.
std::string numbered_pages(int count, int width = 80, int first_page = 1, int step = 1) {
  std::string bytes;
  for (int page = first_page; (page - 1) * 192 < count; page += step) {
    std::map<int, std::string> rows;
    for (int r = 0; r < 192 && (page - 1) * 192 + r < count; ++r)
      rows[r] = "line " + std::to_string((page - 1) * 192 + r + 1);
    PageShape shape;
    shape.width = width;
    bytes += page_bytes(rows, shape);
  }
  return bytes;
}

// Writes the text into a named pipe from a thread of its own, as another
// program would.
class FifoWriter {
 public:
  FifoWriter(const std::string& path, std::string text)
      : path_(path),
        thread_([path, text = std::move(text)] {
          int fd = open(path.c_str(), O_WRONLY);
          if (fd < 0) return;
          for (size_t done = 0; done < text.size();) {
            ssize_t put = write(fd, text.data() + done, text.size() - done);
            if (put <= 0) break;
            done += static_cast<size_t>(put);
          }
          close(fd);
        }) {}
  ~FifoWriter() {
    // Unblocks a writer whose reader never came.
    int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    thread_.join();
    if (fd >= 0) close(fd);
  }

 private:
  std::string path_;
  std::thread thread_;
};

TEST(Streams, PipesNamedPipesAndStandardInput) {
  const std::string text = numbered_lines(300);
  const std::string hmi69 = "\x1b&k6.4865H\x1b&a9L";
  for (bool automargin : {false, true}) {
    for (const std::string how : {"standard input", "named pipe", "process substitution"}) {
      SCOPED_TRACE(how + (automargin ? " with -U9" : ""));
      Sandbox box;
      std::vector<std::string> options{"-Zout.pcl"};
      if (automargin) options.push_back("-U9");
      RunResult r;
      std::string name;
      if (how == "standard input") {
        name = "/dev/stdin";
        options.push_back(name);
        r = box.run(options, text);
      } else if (how == "named pipe") {
        name = "in.fifo";
        ASSERT_EQ(mkfifo(box.path(name).c_str(), 0600), 0);
        FifoWriter writer(box.path(name), text);
        options.push_back(name);
        r = box.run(options);
      } else {
        box.write("text", text);
        std::string command = "exec ./tessel";
        for (const std::string& o : options) command += " " + o;
        command += " <(cat text)";
        r = box.run_program("/bin/bash", {"-c", command});
        name = r.out.substr(r.out.find("printing ") + 9);
        name = name.substr(0, name.find('\n'));
        EXPECT_EQ(name.rfind("/dev/fd/", 0), 0u) << name;
      }
      EXPECT_EQ(r.exit_code, 0) << r.out;
      EXPECT_EQ(r.out, font_line(box) + "printing " + name + "\n" +
                           (automargin ? "margin=9, column width=69 " : ""));
      std::string setup = default_setup();
      if (automargin) setup = setup.substr(0, setup.find("\x1b&k")) + hmi69;
      EXPECT_EQ(box.read("out.pcl"), setup + numbered_pages(300, automargin ? 69 : 80) + kReset);
    }
  }
}

// A stream is decoded as it comes, and its copy as a file is.
TEST(Streams, DecodedUnderAUtf8Locale) {
  for (const char* automargin : {"-U0", "-U9"}) {
    Sandbox box;
    RunResult r = run_in(box, "C.UTF-8", {automargin, "-Zout.pcl", "/dev/stdin"},
                         "\u250c\u2500 caf\u00e9 \u201cq\u201d\n");
    EXPECT_EQ(r.exit_code, 0) << automargin;
    EXPECT_NE(box.read("out.pcl").find("\xda\xc4 caf\x82 \"q\"   "), std::string::npos) << automargin;
  }
}

// Odd pages, then the even ones from the same text: the stream's text is
// kept for the second pass.
TEST(Streams, EvenPagesOfANamedPipe) {
  Sandbox box;
  const std::string text = numbered_lines(500);
  ASSERT_EQ(mkfifo(box.path("in.fifo").c_str(), 0600), 0);
  FifoWriter writer(box.path("in.fifo"), text);
  RunResult r = box.run({"-O", "-Zout.pcl", "in.fifo"}, "Y");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(box.read("out.pcl"), default_setup() + numbered_pages(500, 80, 1, 2) +
                                     "\x1b&k5.6471H\x1b&a9L" + numbered_pages(500, 80, 2, 2) + kReset);
}

// Prompts never read the text. Without a terminal they go on as at the end
// of input: pauses pass, the even pages are not asked for.
TEST(Streams, PromptsLeaveTextOnStandardInputAlone) {
  const std::string text = numbered_lines(300);
  Sandbox box;
  RunResult r = box.run({"-P", "-Zout.pcl", "/dev/stdin"}, text);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, font_line(box) + "printing /dev/stdin\n" +
                       repeat(kPausePrompt, 2));
  EXPECT_EQ(box.read("out.pcl"), default_setup() + numbered_pages(300) + kReset);

  r = box.run({"-O", "-Zodd.pcl", "/dev/stdin"}, text);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(box.read("odd.pcl"), default_setup() + numbered_pages(300, 80, 1, 2) + kReset);

  // Typed names would be taken from the text too.
  box.write("a.txt", "A\n");
  r = box.run({"-?", "-Ztyped.pcl", "/dev/stdin"}, "a.txt\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kTypedNamesPrompt + font_line(box) + "printing /dev/stdin\n");
  EXPECT_NE(box.read("typed.pcl").find("a.txt"), std::string::npos);
}

// With a terminal, the prompts read their keys from it while the text
// comes from standard input.
TEST(Streams, PromptsReadTheTerminalWhileTheTextIsOnStandardInput) {
  Sandbox box;
  const std::string text = numbered_lines(300);
  int master, slave, text_pipe[2];
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(pipe(text_pipe), 0);
  std::string program = box.program(), dir = box.dir();
  ArgumentVector argv(program, {"-P", "-Zout.pcl", "/dev/stdin"});
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(text_pipe[0], 0);
    dup2(slave, 1);
    dup2(slave, 2);
    for (int fd : {master, slave, text_pipe[0], text_pipe[1]}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("LC_ALL", "C", 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(slave);
  close(text_pipe[0]);
  ASSERT_EQ(write(text_pipe[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(text_pipe[1]);
  // Answers each pause with a key on the terminal until the program ends.
  std::string seen;
  size_t answered = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[4096];
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // the program has ended and closed the terminal
      seen.append(buffer, static_cast<size_t>(got));
    }
    for (size_t at = 0; (at = seen.find("ready to print", at)) != std::string::npos; ++at) {
      if (at < answered) continue;
      if (answered == 0) {
        // It waits for the key rather than taking the end of the text for one.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);
      }
      ASSERT_EQ(write(master, "k", 1), 1);
      answered = at + 1;
    }
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      break;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
  EXPECT_EQ(box.read("out.pcl"), default_setup() + numbered_pages(300) + kReset);
}

// Only names without wildcards may lead to a stream.
TEST(Streams, WildcardsMatchOnlyOrdinaryFiles) {
  Sandbox box;
  ASSERT_EQ(mkfifo(box.path("in.fifo").c_str(), 0600), 0);
  mkdir(box.path("dir.txt").c_str(), 0700);
  for (const std::string pattern : {"in.*", "*.txt"}) {
    RunResult r = box.run({"-Zout.pcl", pattern});
    EXPECT_EQ(r.out, font_line(box) + "filename error\n" + kPrompt) << pattern;
    EXPECT_EQ(r.exit_code, 1);
  }
}

}  // namespace
}  // namespace tessel::testing
