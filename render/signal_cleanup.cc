#include "render/signal_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

namespace tessel::render {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Changed only with the signals blocked, so the handler never sees it half
// changed; it only reads the names.
std::vector<std::string> names;

extern "C" void remove_and_die(int signal_number) {
  for (const std::string& name : names) ::unlink(name.c_str());
  // The handler was reset on entry; the signal, raised again, ends the
  // program as it would have.
  ::raise(signal_number);
}

sigset_t cleanup_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

BlockedSignals::BlockedSignals() {
  sigset_t block = cleanup_signals();
  pthread_sigmask(SIG_BLOCK, &block, &saved_);
}

BlockedSignals::~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void install_signal_cleanup() {
  struct sigaction action {};
  action.sa_handler = remove_and_die;
  action.sa_flags = SA_RESETHAND;
  sigfillset(&action.sa_mask);
  for (int signal_number : kSignals) {
    struct sigaction old {};
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
  // Past the file size limit a write then fails like any other, and the
  // temporary file is removed as the run ends.
  ::signal(SIGXFSZ, SIG_IGN);
}

void remove_on_signal(const std::string& name) {
  BlockedSignals blocked;
  names.push_back(name);
}

void forget_removals() {
  BlockedSignals blocked;
  names.clear();
}

}  // namespace tessel::render
