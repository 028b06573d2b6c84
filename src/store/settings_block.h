#ifndef TESSEL_STORE_SETTINGS_BLOCK_H
#define TESSEL_STORE_SETTINGS_BLOCK_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "settings/options.h"
#include "settings/settings.h"

namespace tessel {

// The stored defaults are found by content: the first "bug" in the start
// of the executable file. Every offset below is relative to its first byte.
inline constexpr char SETTINGS_MARKER[] = "bug";
inline constexpr size_t SETTINGS_MARKER_LENGTH = 3;

// How much of the executable is read, searched and written back.
inline constexpr size_t EXE_IMAGE_SIZE = 32000;
// A marker this close to the end of what was read is taken for a stray
// match in a packed executable, not for the block.
inline constexpr size_t MARKER_END_MARGIN = 1200;

inline constexpr int OUTPUT_NAME_OFFSET = -86;
inline constexpr size_t OUTPUT_NAME_FIELD = 25;  // 24 characters and the zero
inline constexpr size_t OUTPUT_NAME_CAPACITY = OUTPUT_NAME_FIELD - 1;

// Each stored setting's slot is in the options table. Of biasfont, the
// one meant to be negative, both bytes are stored; of every other setting
// the low byte only.
inline constexpr int BIASFONT_SLOT = find_option('B')->stored_slot;

constexpr bool stores_low_byte(const OptionSpec& option) {
  return option.stored_slot != kNotStored && option.stored_slot != BIASFONT_SLOT;
}

constexpr int last_stored_slot() {
  int last = 0;
  for (const OptionSpec& option : OPTIONS)
    if (option.stored_slot > last) last = option.stored_slot;
  return last;
}

// The block spans the output name up to the last slot's second byte.
inline constexpr size_t BLOCK_MARKER_INDEX = -OUTPUT_NAME_OFFSET;
inline constexpr size_t SETTINGS_BLOCK_SIZE = BLOCK_MARKER_INDEX + last_stored_slot() + 2;

using SettingsBlock = std::array<uint8_t, SETTINGS_BLOCK_SIZE>;

// The block as the program is built: the factory settings, every slot
// with a zero high byte.
constexpr SettingsBlock factory_settings_block() {
  const Settings factory;
  SettingsBlock block{};
  for (size_t i = 0; i < factory.output_name.size(); ++i)
    block[i] = static_cast<uint8_t>(factory.output_name[i]);
  for (size_t i = 0; i < SETTINGS_MARKER_LENGTH; ++i)
    block[BLOCK_MARKER_INDEX + i] = static_cast<uint8_t>(SETTINGS_MARKER[i]);
  for (const OptionSpec& option : OPTIONS) {
    if (!stores_low_byte(option)) continue;
    uint16_t value = static_cast<uint16_t>(factory.*option.field);
    block[BLOCK_MARKER_INDEX + option.stored_slot] = static_cast<uint8_t>(value & 0xff);
    block[BLOCK_MARKER_INDEX + option.stored_slot + 1] = static_cast<uint8_t>(value >> 8);
  }
  uint16_t bias = static_cast<uint16_t>(factory.biasfont);
  block[BLOCK_MARKER_INDEX + BIASFONT_SLOT] = static_cast<uint8_t>(bias & 0xff);
  block[BLOCK_MARKER_INDEX + BIASFONT_SLOT + 1] = static_cast<uint8_t>(bias >> 8);
  return block;
}

// Where the block's marker lies in the start of an executable, when it is
// usable: the first "bug", with the whole block inside what was read and
// the marker more than MARKER_END_MARGIN bytes before its end.
std::optional<size_t> find_settings_marker(std::span<const uint8_t> image);

// The settings a run starts from, read from the block whose marker is
// here; skip_pages and defaults_mode are not stored and start at 0.
Settings settings_from_block(const volatile uint8_t* marker);

// Writes the settings into the block: the low byte of each slot but
// biasfont's, both bytes of biasfont, the output name with its zero.
// The name must fit (OUTPUT_NAME_CAPACITY); no other byte changes.
void write_settings_block(std::span<uint8_t> image, size_t marker_pos, const Settings& settings);

// The stored output name: the block's text up to its zero.
std::string stored_output_name(std::span<const uint8_t> image, size_t marker_pos);

}  // namespace tessel

#endif
