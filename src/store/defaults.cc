/*
 * Handles a -Y run. It reads the start of the executable, finds the settings block there, stores
 * the current settings when asked, and lists what the block holds. Ordinary runs instead read the
 * block through stored_settings, from the program's own mapped copy.
 */
#include "store/defaults.h"

#include <vector>

#include "store/embedded_block.h"
#include "store/listing.h"
#include "store/save_defaults.h"
#include "store/settings_block.h"

namespace tessel {
namespace {

constexpr int DEFAULTS_MODE_STORE = 2;

DefaultsRun refuse(Console& console, const char* message) {
  console.write(message);
  return DefaultsRun::refused;
}

}  // namespace

Settings stored_settings() { return settings_from_block(embedded_settings_marker()); }

DefaultsRun run_defaults_mode(Console& console, const Settings& settings,
                              RewritableFile& executable) {
  // Only mode 2 stores; any other mode that reaches here only lists.
  bool store = settings.defaults_mode == DEFAULTS_MODE_STORE;
  // A name cut to fit would send later runs' output somewhere else than
  // the user asked for.
  if (store && settings.output_name.size() > OUTPUT_NAME_CAPACITY)
    return refuse(console, "output name too long to store (24 characters at most)\n");
  if (!executable.open()) return refuse(console, "can't access default settings");
  std::vector<uint8_t> exe_image(EXE_IMAGE_SIZE);
  ssize_t n = executable.read_start(exe_image.data(), exe_image.size());
  if (n <= 0) return refuse(console, "cannot access default settings");
  // A short file leaves a shorter image, so the marker search and any write-back cover only bytes
  // that were read.
  exe_image.resize(static_cast<size_t>(n));
  std::optional<size_t> marker_pos = find_settings_marker(exe_image);
  if (!marker_pos) return refuse(console, "\ncannot access defaults on compressed .EXE\n");
  // A failed store still lists, and the listing shows the unchanged block because save_defaults
  // leaves the image as it was.
  if (store && !save_defaults(exe_image, *marker_pos, settings, executable))
    console.write("cannot store default settings\n");
  list_defaults(console, exe_image, *marker_pos, settings);
  return DefaultsRun::listed;
}

}  // namespace tessel
