/*
 * Reads and writes the settings block found by its marker. Slot offsets come from OPTIONS and
 * count from the marker; the output name begins BLOCK_MARKER_INDEX bytes before it.
 * settings_from_block decodes the running program's copy, while write_settings_block patches a
 * file image.
 */
#include "store/settings_block.h"

#include <algorithm>
#include <string_view>

namespace tessel {
namespace {

// Little-endian: bytes 0x60 and 0x00 read as 96. A slot written by its low byte only keeps its
// compiled high byte.
int16_t read_slot(const volatile uint8_t* marker, int offset) {
  uint16_t low = marker[offset];
  uint16_t high = marker[offset + 1];
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

}  // namespace

std::optional<size_t> find_settings_marker(std::span<const uint8_t> image) {
  std::string_view text(reinterpret_cast<const char*>(image.data()), image.size());
  size_t pos = text.find(std::string_view(SETTINGS_MARKER, SETTINGS_MARKER_LENGTH));
  if (pos == std::string_view::npos) return std::nullopt;
  // A marker too near the start would put the output name before the
  // data read; one near the end is a chance match in packed code.
  if (pos < BLOCK_MARKER_INDEX) return std::nullopt;
  // Guards the unsigned subtraction on the next line.
  if (image.size() <= MARKER_END_MARGIN) return std::nullopt;
  // With 32000 bytes read, a marker at 30798 ends at 30800, which is not below 30800, so it is
  // rejected.
  if (!(pos + SETTINGS_MARKER_LENGTH - 1 < image.size() - MARKER_END_MARGIN)) return std::nullopt;
  return pos;
}

Settings settings_from_block(const volatile uint8_t* marker) {
  Settings settings;
  for (const OptionSpec& option : OPTIONS)
    if (stores_low_byte(option)) settings.*option.field = read_slot(marker, option.stored_slot);
  settings.biasfont = read_slot(marker, BIASFONT_SLOT);
  settings.output_name.clear();
  for (size_t i = 0; i < OUTPUT_NAME_FIELD; ++i) {
    char c = static_cast<char>(marker[OUTPUT_NAME_OFFSET + static_cast<int>(i)]);
    if (c == '\0') break;
    settings.output_name += c;
  }
  settings.skip_pages = 0;
  settings.defaults_mode = 0;
  return settings;
}

void write_settings_block(std::span<uint8_t> image, size_t marker_pos, const Settings& settings) {
  for (const OptionSpec& option : OPTIONS)
    if (stores_low_byte(option))
      image[marker_pos + option.stored_slot] = static_cast<uint8_t>(settings.*option.field & 0xff);
  uint16_t bias = static_cast<uint16_t>(settings.biasfont);
  image[marker_pos + BIASFONT_SLOT] = static_cast<uint8_t>(bias & 0xff);
  image[marker_pos + BIASFONT_SLOT + 1] = static_cast<uint8_t>(bias >> 8);
  size_t name = marker_pos - BLOCK_MARKER_INDEX;
  size_t length = std::min(settings.output_name.size(), OUTPUT_NAME_CAPACITY);
  std::copy_n(settings.output_name.begin(), length, image.begin() + static_cast<ptrdiff_t>(name));
  // The name is capped at 24 characters, so the zero falls at most on the field's 25th byte.
  image[name + length] = 0;
}

std::string stored_output_name(std::span<const uint8_t> image, size_t marker_pos) {
  std::string name;
  for (size_t i = marker_pos - BLOCK_MARKER_INDEX; i < marker_pos - BLOCK_MARKER_INDEX + OUTPUT_NAME_FIELD; ++i) {
    if (image[i] == 0) break;
    name += static_cast<char>(image[i]);
  }
  return name;
}

}  // namespace tessel
