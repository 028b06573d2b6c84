#ifndef TESSEL_STORE_DEFAULTS_H
#define TESSEL_STORE_DEFAULTS_H

#include "job/settings.h"

namespace tessel {

struct Job;
class RewritableFile;

// The settings every run starts from: the block stored in the executable.
Settings stored_settings();

// Lists (-Y1) or stores and lists (-Y2) the defaults, then ends the run.
[[noreturn]] void run_defaults_mode(Job& job);
// The same on the given executable file.
[[noreturn]] void run_defaults_mode(Job& job, RewritableFile& executable);

}  // namespace tessel

#endif
