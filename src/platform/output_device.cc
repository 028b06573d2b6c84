/*
 * Opens the place the PCL stream goes, chosen by its name. A spooler name starts "lp -o raw" with
 * a pipe to its standard input. A name for standard output reuses descriptor 1 without owning it.
 * Any other name is opened for appending and created when missing. close reports the final
 * outcome.
 */
#include "platform/output_device.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fd_io.h"

extern char** environ;

namespace tessel {
namespace {

class FdDevice : public OutputDevice {
 public:
  FdDevice(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FdDevice() override { if (owned_ && fd_ >= 0) ::close(fd_); }
  bool write(const char* data, size_t size) override {
    if (write_all(fd_, data, size)) return true;
    // Lets the caller tell a reader that stopped reading apart from other write failures; a later
    // successful write does not clear it.
    reader_gone_ = errno == EPIPE;
    return false;
  }
  bool close() override {
    // Descriptor 1 is not owned and stays open; a second close also returns true.
    if (!owned_ || fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  std::optional<FileIdentity> identity() const override { return regular_file_identity(fd_); }
  bool reader_gone() const override { return reader_gone_; }

 private:
  int fd_;
  bool owned_;
  bool reader_gone_ = false;
};

// Pipes the stream into "lp -o raw", so the printer gets it unchanged.
class SpoolerDevice : public OutputDevice {
 public:
  SpoolerDevice(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  ~SpoolerDevice() override { close(); }
  bool write(const char* data, size_t size) override {
    return write_all(fd_, data, size);
  }
  bool close() override {
    if (pid_ < 0) return ok_;
    ::close(fd_);
    int status = 0;
    // Waits for lp, retrying after signals. Only exit status 0 counts as success, so lp killed by
    // a signal is a failure.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok_;
  }

 private:
  int fd_;
  pid_t pid_;
  bool ok_ = true;
};

std::unique_ptr<OutputDevice> open_spooler() {
  int pipe_fds[2];
  // O_CLOEXEC keeps the write end out of lp, which would otherwise never see end of input. The
  // dup2 action gives lp its own copy of the read end without the flag, and the parent closes its
  // copy below.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  char lp[] = "lp", dash_o[] = "-o", raw[] = "raw";
  char* argv[] = {lp, dash_o, raw, nullptr};
  pid_t pid;
  int err = posix_spawnp(&pid, "lp", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[0]);
  if (err != 0) {
    ::close(pipe_fds[1]);
    return nullptr;
  }
  return std::make_unique<SpoolerDevice>(pipe_fds[1], pid);
}

}  // namespace

bool names_print_spooler(std::string_view name) {
  std::string lower;
  // Lowercases only ASCII letters, so "LPT1" and "Prn" both name the spooler.
  for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == "prn" || lower == "lpt1" || lower == "lpt2" || lower == "lpt3";
}

bool names_standard_output(const std::string& name) {
  if (name == "-") return true;
  if (name.empty() || names_print_spooler(name) || standard_output_was_closed()) return false;
  auto output = file_identity(1);
  // Compared by device and inode, so /dev/stdout, or any path to the file standard output already
  // is, counts.
  return output && file_identity(name) == output;
}

std::unique_ptr<OutputDevice> open_output_device(const std::string& name) {
  if (names_print_spooler(name)) return open_spooler();
  if (names_standard_output(name)) {
    // The printout must not vanish into the stand-in for a closed output.
    if (standard_output_was_closed()) return nullptr;
    return std::make_unique<FdDevice>(1, false);
  }
  if (name.empty()) return nullptr;
  int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<FdDevice>(fd, true);
}

}  // namespace tessel
