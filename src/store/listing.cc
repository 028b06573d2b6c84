#include "store/listing.h"

#include "platform/format.h"
#include "settings/options.h"
#include "store/settings_block.h"

namespace tessel {
namespace {

// What the block in the image holds for an option: the low byte of its
// slot as 0 to 255; biasfont as the run has it in memory.
int shown_value(const OptionSpec& option, std::span<const uint8_t> image, size_t marker_pos,
                const Settings& settings) {
  if (option.stored_slot == BIASFONT_SLOT) return settings.biasfont;
  return image[marker_pos + static_cast<size_t>(option.stored_slot)];
}

void list_rows(Console& console, bool toggles, std::span<const uint8_t> image,
               size_t marker_pos, const Settings& settings) {
  for (const OptionSpec& option : OPTIONS) {
    if (option.listing == nullptr || (option.kind == OptionKind::toggle) != toggles) continue;
    console.write(format(option.listing, shown_value(option, image, marker_pos, settings)));
  }
}

}  // namespace

void list_defaults(Console& console, std::span<const uint8_t> image, size_t marker_pos,
                   const Settings& settings) {
  // Rows are written as users have always seen them, uneven spacing
  // around "=" included.
  console.write("\n\nLISTING OF DEFAULT SETTINGS");
  list_rows(console, false, image, marker_pos, settings);
  console.write(format("\noutput directed to: %s", stored_output_name(image, marker_pos).c_str()));
  console.write("\n\nFOR OPTIONS BELOW, 1=YES, 0=NO:");
  list_rows(console, true, image, marker_pos, settings);
}

}  // namespace tessel
