#include "e2e/sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace tessel::testing {
namespace {

void make_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

Sandbox::Sandbox() {
  char tmpl[] = "/tmp/tessel-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  fs::copy_file(TESSEL_BINARY, program());
  for (char digit = '1'; digit <= '8'; ++digit) {
    for (const char* variant : {"font.2cl", "fons.2cl"}) {
      std::string name = std::string(1, digit) + variant;
      write(name, font_bytes(name));
    }
  }
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir_, ignored);
}

std::string Sandbox::font_bytes(const std::string& name) {
  return "<font " + name + ">";
}

void Sandbox::write(const std::string& name, const std::string& bytes) const {
  std::ofstream file(path(name), std::ios::binary | std::ios::trunc);
  file << bytes;
}

std::string Sandbox::read(const std::string& name) const {
  std::ifstream file(path(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool Sandbox::exists(const std::string& name) const { return fs::exists(path(name)); }

RunResult Sandbox::run(const std::vector<std::string>& args, const std::string& input) const {
  Launch how{args, {}};
  how.input = input;
  return launch(how);
}

RunResult Sandbox::run_program(const std::string& prog, const std::vector<std::string>& args,
                               const std::string& input) const {
  Launch how{args, {}};
  how.input = input;
  how.program = prog;
  return launch(how);
}

namespace {

// Sets a limit for the programs started while it lives; they inherit it.
class StartLimit {
 public:
  StartLimit(int resource, rlim_t value) : resource_(resource) {
    if (value == 0) return;
    getrlimit(resource_, &old_);
    rlimit lower = old_;
    lower.rlim_cur = value;
    set_ = setrlimit(resource_, &lower) == 0;
  }
  ~StartLimit() {
    if (set_) setrlimit(resource_, &old_);
  }
  StartLimit(const StartLimit&) = delete;
  StartLimit& operator=(const StartLimit&) = delete;

 private:
  int resource_;
  rlimit old_{};
  bool set_ = false;
};

// Every run of the program in these tests, the ones started with exec
// included, prints on letter paper unless it says otherwise, whatever
// paper the machine is set up with, and finds no CUPS scheduler, so that
// the printer output goes to the lp on PATH (tests/cups has a scheduler).
[[maybe_unused]] const bool kLetterPaper = setenv("PAPERSIZE", "letter", 1) == 0;
[[maybe_unused]] const bool kNoScheduler =
    setenv("CUPS_SERVER", "/nonexistent/tessel-tests/cups.sock", 1) == 0;

// Our environment with the run's changes: the C locale unless the run
// names one, and the fault shim when asked for.
std::vector<std::string> environment(const Launch& how) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // Whole strings are moved in: GCC 12 warns, wrongly, of overlapping
  // copies when a map's string is assigned a literal here (-Wrestrict).
  env["LC_ALL"] = std::string("C");
  for (const auto& [k, v] : how.env) env[k] = v;
  if (how.preload_faults) {
    env["LD_PRELOAD"] = std::string(TESSEL_FAULT_SHIM);
    // A sanitized build must accept a library loaded ahead of its runtime.
    env["ASAN_OPTIONS"] = std::string("verify_asan_link_order=0:detect_leaks=0");
  }
  std::vector<std::string> strings;
  for (const auto& [k, v] : env) strings.push_back(k + "=" + v);
  return strings;
}

// Feeds standard input and collects standard output and error until both
// end, or kills the program at the time limit.
void exchange(pid_t pid, int in_fd, int out_fd, int err_fd, const Launch& how,
              RunResult& result) {
  signal(SIGPIPE, SIG_IGN);
  make_nonblocking(in_fd);
  const std::string& input = how.input;
  size_t sent = 0;
  int held_fd = -1;
  auto input_done = [&] {
    if (how.input_stays_open) held_fd = in_fd; else close(in_fd);
    in_fd = -1;
  };
  if (input.empty()) input_done();
  int open_outputs = (out_fd >= 0) + 1;
  while (open_outputs > 0) {
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    int n = poll(fds, 3, kTimeLimitMs);
    if (n == 0) {
      kill(pid, SIGKILL);
      result.timed_out = true;
      result.err += "\n[test harness: time limit reached]";
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        (i == 0 ? out_fd : err_fd) = -1;
        --open_outputs;
      }
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = ::write(in_fd, input.data() + sent, input.size() - sent);
      if (put > 0) sent += static_cast<size_t>(put);
      if (put < 0 || sent == input.size()) input_done();
    }
  }
  for (int fd : {in_fd, held_fd, out_fd, err_fd}) if (fd >= 0) close(fd);
}

}  // namespace

RunResult Sandbox::launch(const Launch& how) const {
  std::vector<std::string> env_strings = environment(how);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (how.close_stdin)
    posix_spawn_file_actions_addclose(&actions, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  std::string stdout_path = path(how.stdout_file);
  if (how.close_stdout)
    posix_spawn_file_actions_addclose(&actions, 1);
  else if (!how.stdout_file.empty())
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(),
                                     O_WRONLY | O_CREAT | (how.stdout_append ? O_APPEND : O_TRUNC), 0644);
  else
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
  // Only the program's own handling may protect it from a reader that
  // goes away.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // A session of its own, without a terminal, as under a scheduler: a run
  // whose prompts may turn to the terminal never waits on the tester's.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  std::string prog = how.program.empty() ? program() : how.program;
  ArgumentVector argv(prog, how.args);
  pid_t pid;
  int err;
  {
    StartLimit size_limit(RLIMIT_FSIZE, how.file_size_limit);
    err = posix_spawn(&pid, prog.c_str(), &actions, &attr, argv.data(), envp.data());
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (err != 0) throw std::runtime_error("posix_spawn failed");
  if (how.stdout_reader_gone || how.close_stdout || !how.stdout_file.empty()) {
    close(out_pipe[0]);
    out_pipe[0] = -1;
  }

  RunResult result;
  exchange(pid, in_pipe[1], out_pipe[0], err_pipe[0], how, result);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string default_setup(const std::string& font_name) {
  return "\x1b" "E\x1b*c1D" + Sandbox::font_bytes(font_name) +
         "\x1b(1X\x1b&l5.050C\x1b" "9\x1b&l0ll0E\x1b&k5.6471H\x1b&a9L";
}

}  // namespace tessel::testing
