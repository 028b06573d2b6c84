#ifndef TESSEL_TESTS_E2E_SANDBOX_H
#define TESSEL_TESTS_E2E_SANDBOX_H

#include <string>
#include <vector>

namespace tessel::testing {

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// A temporary directory holding a copy of the built program and sixteen
// small font files of known bytes, where the program is run as a user would.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string program() const { return path("tessel"); }

  // The locale runs see (LC_ALL); "C" unless a test asks for another, so
  // that a file's bytes print as they are.
  void use_locale(const std::string& locale) { locale_ = locale; }

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

  // Runs the program copy in the sandbox directory with the given
  // standard input (closed after the bytes) and a time limit, in a session
  // of its own: without a terminal, as under a scheduler.
  RunResult run(const std::vector<std::string>& args,
                const std::string& input = "") const;
  RunResult run_program(const std::string& program,
                        const std::vector<std::string>& args,
                        const std::string& input = "") const;

  // The bytes of the fake font file of this name.
  static std::string font_bytes(const std::string& name);

 private:
  std::string dir_;
  std::string locale_ = "C";
};

// The PCL a run with the stored defaults and the given font sends before
// the first page (reset, font, VMI, margins, first horizontal set-up).
std::string default_setup(const std::string& font_name = "7font.2cl");

}  // namespace tessel::testing

#endif
