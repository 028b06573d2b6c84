#include "store/defaults.h"

#include "job/exit.h"
#include "job/job.h"

namespace tessel {

Settings stored_settings() { return Settings{}; }

void run_defaults_mode(Job& job) { finish_and_exit(job, 1); }

}  // namespace tessel
