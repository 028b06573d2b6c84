#include "e2e/sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace tessel::testing {
namespace {

constexpr int kTimeLimitMs = 20000;

void make_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Our environment with LC_ALL set to the locale.
std::vector<std::string> environment_in(const std::string& locale) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("LC_ALL=", 0) != 0) env.emplace_back(*e);
  env.push_back("LC_ALL=" + locale);
  return env;
}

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
  return run_program(program(), args, input);
}

RunResult Sandbox::run_program(const std::string& prog, const std::vector<std::string>& args,
                               const std::string& input) const {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(prog.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = environment_in(locale_);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid;
  int err = posix_spawn(&pid, prog.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (err != 0) throw std::runtime_error("posix_spawn failed");

  RunResult result;
  signal(SIGPIPE, SIG_IGN);
  make_nonblocking(in_pipe[1]);
  size_t sent = 0;
  if (input.empty()) { close(in_pipe[1]); in_pipe[1] = -1; }
  int open_outputs = 2;
  while (open_outputs > 0) {
    pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_pipe[1], POLLOUT, 0}};
    int n = poll(fds, in_pipe[1] >= 0 ? 3 : 2, kTimeLimitMs);
    if (n == 0) {
      kill(pid, SIGKILL);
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
        (i == 0 ? out_pipe[0] : err_pipe[0]) = -1;
        --open_outputs;
      }
    }
    if (in_pipe[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = ::write(in_pipe[1], input.data() + sent, input.size() - sent);
      if (put > 0) sent += static_cast<size_t>(put);
      if (put < 0 || sent == input.size()) { close(in_pipe[1]); in_pipe[1] = -1; }
    }
  }
  for (int fd : {in_pipe[1], out_pipe[0], err_pipe[0]}) if (fd >= 0) close(fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string default_setup(const std::string& font_name) {
  return "\x1b" "E\x1b*c1D" + Sandbox::font_bytes(font_name) +
         "\x1b(1X\x1b&l5.050C\x1b" "9\x1b&l0ll0E\x1b&k5.6471H\x1b&a9L";
}

}  // namespace tessel::testing
