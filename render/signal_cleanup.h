#ifndef TESSEL_RENDER_SIGNAL_CLEANUP_H
#define TESSEL_RENDER_SIGNAL_CLEANUP_H

#include <signal.h>

#include <string>

namespace tessel::render {

// Temporary files that an interrupt, a hang-up or a termination signal
// removes before it ends the program, so that a killed render leaves nothing
// beside its targets. The handlers run on the main thread only: a thread
// the program starts must block these signals (see BlockedSignals). The
// file size limit's signal is ignored, so that a write past it fails.
void install_signal_cleanup();
void remove_on_signal(const std::string& name);
// Forgets every name: the files were renamed or removed.
void forget_removals();

// Blocks INT, TERM and HUP on the calling thread while it lives; a thread
// started meanwhile keeps them blocked for good.
class BlockedSignals {
 public:
  BlockedSignals();
  ~BlockedSignals();
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace tessel::render

#endif
