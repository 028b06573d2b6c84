/*
 * Collects the PCL stream in an unnamed temporary file and, on close, delivers it to a spooler
 * queue through a PrintService. When the job names a renderer, that program first turns the stream
 * into PDF. close does the delivery once and keeps the failure text, which failure() then reports;
 * empty text means success.
 */
#include "platform/queue_device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"
#include "platform/temporary_file.h"

extern char** environ;

namespace tessel {
namespace {

// Runs the renderer with the PCL on its standard input and the PDF going
// to its standard output; its messages reach our standard error.
bool render(const QueueJob& job, int pcl, int pdf) {
  // The renderer shares this file offset through dup2, so the freshly written file is rewound
  // first, or the renderer would read nothing.
  if (lseek(pcl, 0, SEEK_SET) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pcl, 0);
  posix_spawn_file_actions_adddup2(&actions, pdf, 1);
  std::string program = job.renderer, paper_option = "--paper", paper = job.paper;
  char* argv[] = {program.data(), paper_option.data(), paper.data(), nullptr};
  pid_t pid;
  // posix_spawn, not posix_spawnp: the renderer is run from the path given, never looked up in
  // PATH.
  int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class QueueDevice : public OutputDevice {
 public:
  QueueDevice(PrintService& service, QueueJob job, int fd)
      : service_(service), job_(std::move(job)), fd_(fd) {}
  ~QueueDevice() override { ::close(fd_); }
  bool write(const char* data, size_t size) override { return write_all(fd_, data, size); }
  bool close() override {
    // A later close delivers nothing again and repeats the first result.
    if (closed_) return failure_.empty();
    closed_ = true;
    failure_ = deliver();
    return failure_.empty();
  }
  std::string failure() const override { return failure_; }

 private:
  std::string deliver() {
    if (job_.renderer.empty()) return submit(fd_);
    // The PDF goes to its own temporary file, which the print service reads from its start.
    int pdf = unnamed_temporary_file();
    if (pdf < 0 || !render(job_, fd_, pdf)) {
      if (pdf >= 0) ::close(pdf);
      return "tessel-render could not make the PDF for printer queue " + job_.queue;
    }
    std::string failure = submit(pdf);
    ::close(pdf);
    return failure;
  }

  std::string submit(int fd) {
    std::string reason = service_.submit(job_.queue, fd, job_.format, job_.title);
    if (reason.empty()) return "";
    return "printer queue " + job_.queue + " refused the job: " + reason;
  }

  PrintService& service_;
  QueueJob job_;
  int fd_;
  bool closed_ = false;
  std::string failure_;
};

}  // namespace

std::unique_ptr<OutputDevice> open_queue_device(PrintService& service, QueueJob job) {
  int fd = unnamed_temporary_file();
  if (fd < 0) return nullptr;
  return std::make_unique<QueueDevice>(service, std::move(job), fd);
}

bool is_program(const std::string& path) {
  struct stat st;
  // It must be a regular file the user may execute; a directory with execute permission does not
  // count.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace tessel
