#ifndef TESSEL_STORE_SETTINGS_BLOCK_H
#define TESSEL_STORE_SETTINGS_BLOCK_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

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

inline constexpr int LINES_PER_PAGE_SLOT = 4;
inline constexpr int ODD_EVEN_SLOT = 10;
inline constexpr int PAUSE_BEFORE_PAGE_SLOT = 12;
inline constexpr int MAX_BLANK_LINES_SLOT = 14;
inline constexpr int DELIMIT_PAGES_SLOT = 16;
inline constexpr int COLUMN_WIDTH_SLOT = 20;
inline constexpr int PRINT_PAGE_NUMBERS_SLOT = 22;
inline constexpr int TRUNCATE_LINES_SLOT = 26;
inline constexpr int APPEND_FILES_SLOT = 38;
inline constexpr int TOP_BLANK_LINES_SLOT = 48;
inline constexpr int LEFT_MARGIN_SLOT = 52;
inline constexpr int BIASFONT_SLOT = 58;
inline constexpr int AUTOMARGIN_SLOT = 60;
inline constexpr int RIGHT_MARGIN_SLOT = 62;
inline constexpr int FIXPAGE_SLOT = 64;
inline constexpr int THINFONT_SLOT = 66;
inline constexpr int ASK_FILENAMES_SLOT = 70;

// The block spans the output name up to the last slot's second byte.
inline constexpr size_t BLOCK_MARKER_INDEX = -OUTPUT_NAME_OFFSET;
inline constexpr size_t SETTINGS_BLOCK_SIZE = BLOCK_MARKER_INDEX + ASK_FILENAMES_SLOT + 2;

struct BlockSlot {
  int16_t Settings::*field;
  int offset;
};

// The slots of which only the low byte is stored: every numeric setting
// in the block except biasfont, the one meant to be negative.
inline constexpr BlockSlot LOW_BYTE_SLOTS[] = {
    {&Settings::lines_per_page, LINES_PER_PAGE_SLOT},
    {&Settings::odd_even, ODD_EVEN_SLOT},
    {&Settings::pause_before_page, PAUSE_BEFORE_PAGE_SLOT},
    {&Settings::max_blank_lines, MAX_BLANK_LINES_SLOT},
    {&Settings::delimit_pages, DELIMIT_PAGES_SLOT},
    {&Settings::column_width, COLUMN_WIDTH_SLOT},
    {&Settings::print_page_numbers, PRINT_PAGE_NUMBERS_SLOT},
    {&Settings::truncate_lines, TRUNCATE_LINES_SLOT},
    {&Settings::append_files, APPEND_FILES_SLOT},
    {&Settings::top_blank_lines, TOP_BLANK_LINES_SLOT},
    {&Settings::left_margin, LEFT_MARGIN_SLOT},
    {&Settings::automargin, AUTOMARGIN_SLOT},
    {&Settings::right_margin, RIGHT_MARGIN_SLOT},
    {&Settings::fixpage, FIXPAGE_SLOT},
    {&Settings::thinfont, THINFONT_SLOT},
    {&Settings::ask_filenames, ASK_FILENAMES_SLOT},
};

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
  for (const BlockSlot& slot : LOW_BYTE_SLOTS) {
    uint16_t value = static_cast<uint16_t>(factory.*slot.field);
    block[BLOCK_MARKER_INDEX + slot.offset] = static_cast<uint8_t>(value & 0xff);
    block[BLOCK_MARKER_INDEX + slot.offset + 1] = static_cast<uint8_t>(value >> 8);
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
