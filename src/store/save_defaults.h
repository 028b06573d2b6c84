#ifndef TESSEL_STORE_SAVE_DEFAULTS_H
#define TESSEL_STORE_SAVE_DEFAULTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/settings.h"
#include "platform/rewritable_file.h"

namespace tessel {

// Stores the settings in the block of the executable's image and writes
// the image back over the start of the file. The image changes only when
// the file did, so that it always shows what the next run starts from.
// False when the file could not be written.
bool save_defaults(std::vector<uint8_t>& exe_image, size_t marker_pos, const Settings& settings,
                   RewritableFile& file);

}  // namespace tessel

#endif
