#ifndef TESSEL_STORE_DEFAULTS_H
#define TESSEL_STORE_DEFAULTS_H

#include "platform/console.h"
#include "platform/rewritable_file.h"
#include "settings/settings.h"

namespace tessel {

// The settings every run starts from: the block stored in the executable.
Settings stored_settings();

enum class DefaultsRun {
  listed,   // listed, after storing them when asked (a failed store says so)
  refused,  // the block could not be reached; a message said why
};

// Lists (-Y1) or stores and lists (-Y2) the defaults of the given
// executable file. Either way the run then ends with exit code 1.
[[nodiscard]] DefaultsRun run_defaults_mode(Console& console, const Settings& settings,
                                            RewritableFile& executable);

}  // namespace tessel

#endif
