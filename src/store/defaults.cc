#include "store/defaults.h"

#include <vector>

#include "job/exit.h"
#include "job/job.h"
#include "platform/rewritable_file.h"
#include "store/embedded_block.h"
#include "store/listing.h"
#include "store/save_defaults.h"
#include "store/settings_block.h"

namespace tessel {
namespace {

constexpr int DEFAULTS_MODE_STORE = 2;

[[noreturn]] void fail(Job& job, const char* message) {
  job.console.write(message);
  finish_and_exit(job, 1);
}

}  // namespace

Settings stored_settings() { return settings_from_block(embedded_settings_marker()); }

void run_defaults_mode(Job& job) {
  DiskFile executable(job.program_path);
  run_defaults_mode(job, executable);
}

void run_defaults_mode(Job& job, RewritableFile& executable) {
  const Settings& settings = job.settings;
  bool store = settings.defaults_mode == DEFAULTS_MODE_STORE;
  // A name cut to fit would send later runs' output somewhere else than
  // the user asked for.
  if (store && settings.output_name.size() > OUTPUT_NAME_CAPACITY)
    fail(job, "output name too long to store (24 characters at most)\n");
  if (!executable.open()) fail(job, "can't access default settings");
  std::vector<uint8_t> exe_image(EXE_IMAGE_SIZE);
  ssize_t n = executable.read_start(exe_image.data(), exe_image.size());
  if (n <= 0) fail(job, "cannot access default settings");
  exe_image.resize(static_cast<size_t>(n));
  std::optional<size_t> marker_pos = find_settings_marker(exe_image);
  if (!marker_pos) fail(job, "\ncannot access defaults on compressed .EXE\n");
  if (store && !save_defaults(exe_image, *marker_pos, settings, executable))
    job.console.write("cannot store default settings\n");
  list_defaults(job.console, exe_image, *marker_pos, settings);
  finish_and_exit(job, 1);
}

}  // namespace tessel
