#ifndef TESSEL_STORE_LISTING_H
#define TESSEL_STORE_LISTING_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "settings/settings.h"
#include "platform/console.h"

namespace tessel {

// Writes the stored defaults to the console: what the block in the image
// holds, the low byte of each slot as 0 to 255, except biasfont, which is
// shown as the run has it in memory.
void list_defaults(Console& console, std::span<const uint8_t> image, size_t marker_pos,
                   const Settings& settings);

}  // namespace tessel

#endif
