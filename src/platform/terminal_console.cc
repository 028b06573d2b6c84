#include <csignal>
#include <cerrno>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/fd_io.h"
#include "platform/prompt_input.h"

namespace tessel {
namespace {

// The terminal mode found before a key read, put back by the signal
// handler if the program is interrupted while the mode is changed, and the
// single-key mode, set again when a stopped program is continued.
struct termios saved_mode;
struct termios key_mode;
volatile sig_atomic_t mode_changed = 0;
// The terminal whose mode is changed: standard input, or the terminal the
// prompts read when standard input is text to print.
volatile sig_atomic_t mode_fd = 0;

// Whatever ends the program while a key is awaited (Ctrl-C, a hang-up, a
// kill, a timer or limit that runs out) must leave the terminal as it was
// found. Stop signals other than Ctrl-Z come only from outside the
// terminal, and the signals that are ignored by default end nothing.
bool ends_the_program(int sig) {
  switch (sig) {
    case SIGKILL: case SIGSTOP: case SIGTSTP: case SIGTTIN: case SIGTTOU:
    case SIGCHLD: case SIGCONT: case SIGURG: case SIGWINCH:
      return false;
    default:
      // The C library keeps the real-time signals below SIGRTMIN for itself.
      return sig < 32 || sig >= SIGRTMIN;
  }
}

extern "C" void restore_and_reraise(int sig) {
  if (mode_changed) tcsetattr(mode_fd, TCSANOW, &saved_mode);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Ctrl-Z: the shell gets the terminal as it was, and after fg the prompt
// takes single keys again, so one key answers this prompt only.
extern "C" void stop_and_resume(int) {
  int saved_errno = errno;
  if (mode_changed) tcsetattr(mode_fd, TCSANOW, &saved_mode);
  struct sigaction stop = {}, own;
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &own);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stopped here until continued
  sigaction(SIGTSTP, &own, nullptr);
  if (mode_changed) tcsetattr(mode_fd, TCSANOW, &key_mode);
  errno = saved_errno;
}

class SingleKeyMode {
 public:
  explicit SingleKeyMode(int fd) {
    if (tcgetattr(fd, &saved_mode) != 0) return;
    mode_fd = fd;
    key_mode = saved_mode;
    key_mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    key_mode.c_cc[VMIN] = 1;
    key_mode.c_cc[VTIME] = 0;
    install_handlers();
    mode_changed = 1;
    active_ = tcsetattr(fd, TCSANOW, &key_mode) == 0;
    if (!active_) restore_handlers();
  }
  ~SingleKeyMode() {
    if (!active_) return;
    tcsetattr(mode_fd, TCSANOW, &saved_mode);
    restore_handlers();
  }
  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

 private:
  // A signal the program was started to ignore stays ignored.
  void install_handlers() {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig != SIGTSTP && !ends_the_program(sig)) continue;
      if (sigaction(sig, nullptr, &previous_[sig]) != 0) continue;
      if (previous_[sig].sa_handler == SIG_IGN) continue;
      action.sa_handler = sig == SIGTSTP ? stop_and_resume : restore_and_reraise;
      installed_[sig] = sigaction(sig, &action, nullptr) == 0;
    }
  }
  void restore_handlers() {
    mode_changed = 0;
    for (int sig = 1; sig < NSIG; ++sig)
      if (installed_[sig]) sigaction(sig, &previous_[sig], nullptr);
  }
  bool active_ = false;
  struct sigaction previous_[NSIG] = {};
  bool installed_[NSIG] = {};
};

int read_prompt_byte() {
  int fd = prompt_input();
  if (fd < 0) return -1;
  unsigned char byte;
  return read_some(fd, &byte, 1) == 1 ? byte : -1;
}

}  // namespace

void TerminalConsole::write(std::string_view text) {
  write_all(out_fd_, text.data(), text.size());
}

int TerminalConsole::read_key() {
  int key;
  if (isatty(prompt_input())) {
    SingleKeyMode mode(prompt_input());
    key = read_prompt_byte();
  } else {
    key = read_prompt_byte();
  }
  if (key >= 0) {
    char echo = static_cast<char>(key);
    write_all(out_fd_, &echo, 1);
  }
  return key;
}

// Nobody can press a key on a pipe or a file: a script or a CI job whose
// standard input stays open must not hang here.
void TerminalConsole::press_any_key() {
  if (isatty(prompt_input())) read_key();
}

int TerminalConsole::read_line_byte() { return read_prompt_byte(); }

void TerminalConsole::keep_off_standard_input() { keep_prompts_off_standard_input(); }

}  // namespace tessel
