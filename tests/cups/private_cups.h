#ifndef TESSEL_TESTS_CUPS_PRIVATE_CUPS_H
#define TESSEL_TESTS_CUPS_PRIVATE_CUPS_H

#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessel::testing {

// A process of the test's own: killed and reaped when this goes, and by
// the kernel when the test process dies first.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        const std::string& log);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  void stop();

 private:
  pid_t pid_ = -1;
};

// A TCP port on 127.0.0.1 that keeps each connection's bytes as one job.
class SocketPrinter {
 public:
  SocketPrinter();
  ~SocketPrinter();
  int port() const { return port_; }
  // The jobs received so far, once `count` have arrived or the time is up.
  std::vector<std::string> wait_for(size_t count, int seconds);

 private:
  void serve();
  int listener_ = -1;
  int port_ = 0;
  int stop_pipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> jobs_;
  std::thread thread_;
};

// A CUPS scheduler of the test's own, in a temporary directory, with an
// IPP Everywhere printer emulated by ippeveprinter (PDF only, on a private
// D-Bus system bus) and a raw socket printer. Queues:
//   rawq    raw, to the socket printer
//   rejq    raw, not accepting jobs
//   pdfq    IPP Everywhere, letter
//   pdfa4   IPP Everywhere, A4
//   textq   a driver that takes plain text only
class PrivateCups {
 public:
  PrivateCups();
  ~PrivateCups();

  const std::string& dir() const { return dir_; }
  // CUPS_SERVER, HOME and the D-Bus bus for a client of this scheduler.
  std::map<std::string, std::string> client_env() const;
  SocketPrinter& socket_printer() { return socket_printer_; }
  // The documents the scheduler accepted, in job order (it keeps them).
  std::vector<std::string> submitted_documents() const;
  // The job's attributes as the scheduler keeps them.
  std::string job_control(int job) const;
  // The PDF files the emulated printer received.
  std::vector<std::string> printed_documents() const;
  // Runs a CUPS command against this scheduler; its exit status.
  int run(const std::vector<std::string>& argv) const;

 private:
  void start_bus();
  void start_printer();
  void start_scheduler();
  void add_queues();

  std::string dir_;
  int ipp_port_ = 0;
  int cups_port_ = 0;
  SocketPrinter socket_printer_;
  std::vector<std::unique_ptr<Child>> children_;
};

struct ClientRun {
  int status = -1;  // the exit status; -1 when killed at the time limit or by a signal
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a program with our environment and these changes (an empty value
// removes the variable), what is typed as its standard input, and a time
// limit.
ClientRun run_client(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env, const std::string& scratch_dir,
                     const std::string& typed = "");

// A port on 127.0.0.1 that nothing listened on a moment ago.
int free_port();

// Waits until something accepts connections on the port.
bool wait_for_port(int port, int seconds);

}  // namespace tessel::testing

#endif
