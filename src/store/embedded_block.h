#ifndef TESSEL_STORE_EMBEDDED_BLOCK_H
#define TESSEL_STORE_EMBEDDED_BLOCK_H

#include <cstdint>

namespace tessel {

// The marker of the settings block built into this program, as the
// running program sees its own file mapped into memory. The bytes are
// read through a volatile pointer so that what a -Y2 run wrote into the
// file is what counts, not the values the block was compiled with.
const volatile uint8_t* embedded_settings_marker();

}  // namespace tessel

#endif
