#ifndef TESSEL_TESTS_E2E_SANDBOX_H
#define TESSEL_TESTS_E2E_SANDBOX_H

#include <sys/resource.h>

#include <map>
#include <string>
#include <vector>

#include "common/prompts.h"

namespace tessel::testing {

// A program name and its arguments as exec wants them: owned strings and
// a null-terminated array of pointers into them.
class ArgumentVector {
 public:
  ArgumentVector(const std::string& program, const std::vector<std::string>& args)
      : strings_{program} {
    strings_.insert(strings_.end(), args.begin(), args.end());
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
  }
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;
  char* const* data() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// How long a run may take before the harness kills it.
inline constexpr int kTimeLimitMs = 20000;

struct RunResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;  // standard output
  std::string err;  // standard error
  bool timed_out = false;
};

// How to start the program for one run.
struct Launch {
  std::vector<std::string> args;
  std::map<std::string, std::string> env;  // added to, or replacing, ours
  // Preloads the fault shim, which fails the system calls the environment
  // names (TESSEL_FAULT_...).
  bool preload_faults = false;
  // Standard input: these bytes through a pipe, closed after them, or
  // held open until the program ends (a writer that never finishes).
  std::string input = {};
  bool input_stays_open = false;
  bool close_stdin = false;
  bool close_stdout = false;
  bool stdout_reader_gone = false;
  // Standard output goes to this file in the sandbox instead of a pipe,
  // truncated ("> file") or appended to (">> file").
  std::string stdout_file = {};
  bool stdout_append = false;
  // The largest file the program may write (ulimit -f), in bytes; 0: none.
  rlim_t file_size_limit = 0;
  // Another program to start instead (a shell, say); arguments as given.
  std::string program = {};
};

// A temporary directory holding a copy of the built program and sixteen
// small font files of known bytes, where the program is run as a user would:
// from that directory, with LC_ALL=C and PAPERSIZE=letter unless a run says
// otherwise, SIGPIPE at its default action, without a terminal, and a time
// limit.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string program() const { return path("tessel"); }

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

  RunResult launch(const Launch& how) const;
  // The program copy with these arguments and standard input.
  RunResult run(const std::vector<std::string>& args, const std::string& input = "") const;
  RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                        const std::string& input = "") const;

  // The bytes of the fake font file of this name.
  static std::string font_bytes(const std::string& name);

 private:
  std::string dir_;
};

// The PCL a run with the stored defaults and the given font sends before
// the first page (reset, font, VMI, margins, first horizontal set-up).
std::string default_setup(const std::string& font_name = "7font.2cl");

}  // namespace tessel::testing

#endif
