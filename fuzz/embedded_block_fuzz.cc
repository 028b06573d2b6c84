// Stands in for the program's settings note in the fuzz build. The note is
// a constant built from the factory Settings, and clang 14 cannot evaluate
// a std::string of libstdc++ 12 in a constant expression; here the same
// block is built when first asked for. No fuzz target reads the program's
// own file, so nothing depends on where the block lies.
#include "store/embedded_block.h"

#include "store/settings_block.h"

namespace tessel {

const volatile uint8_t* embedded_settings_marker() {
  static const SettingsBlock block = factory_settings_block();
  return block.data() + BLOCK_MARKER_INDEX;
}

}  // namespace tessel
