/*
 * Patches a copy of the image and adopts it only after the file write succeeds, so the caller's
 * image matches the file.
 */
#include "store/save_defaults.h"

#include "store/settings_block.h"

namespace tessel {

bool save_defaults(std::vector<uint8_t>& exe_image, size_t marker_pos, const Settings& settings,
                   RewritableFile& file) {
  std::vector<uint8_t> patched = exe_image;
  write_settings_block(patched, marker_pos, settings);
  if (!file.replace_start(patched.data(), patched.size())) return false;
  exe_image = std::move(patched);
  return true;
}

}  // namespace tessel
