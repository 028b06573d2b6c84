#include "store/embedded_block.h"

#include "store/settings_block.h"

namespace tessel {
namespace {

// The block travels as the descriptor of an ELF note. The linker puts
// note sections right after the ELF and program headers, so the block
// lies a few hundred bytes into the file, far inside the part that the
// defaults store reads and searches, with nothing before it that could
// spell the marker.
constexpr char NOTE_NAME[] = "TESSEL";
constexpr uint32_t NOTE_TYPE_SETTINGS = 1;

constexpr uint32_t padded4(uint32_t size) { return (size + 3) & ~3u; }

struct SettingsNote {
  uint32_t name_size;
  uint32_t descriptor_size;
  uint32_t type;
  char name[padded4(sizeof NOTE_NAME)];
  uint8_t block[padded4(SETTINGS_BLOCK_SIZE)];
};

constexpr SettingsNote make_settings_note() {
  SettingsNote note{sizeof NOTE_NAME, SETTINGS_BLOCK_SIZE, NOTE_TYPE_SETTINGS, {}, {}};
  for (size_t i = 0; i < sizeof NOTE_NAME; ++i) note.name[i] = NOTE_NAME[i];
  SettingsBlock block = factory_settings_block();
  for (size_t i = 0; i < block.size(); ++i) note.block[i] = block[i];
  return note;
}

// "used" and "retain" keep the note in the file whatever the optimiser
// and a section-collecting link make of it.
__attribute__((section(".note.tessel.settings"), used, retain, aligned(4)))
constexpr SettingsNote settings_note = make_settings_note();

}  // namespace

const volatile uint8_t* embedded_settings_marker() {
  return settings_note.block + BLOCK_MARKER_INDEX;
}

}  // namespace tessel
