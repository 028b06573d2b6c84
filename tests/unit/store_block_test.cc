// The stored-defaults block: where it is found and what a store changes.
#include <gtest/gtest.h>

#include <set>

#include "store/defaults.h"
#include "store/settings_block.h"

namespace tessel::testing {
namespace {

// An executable start of the given size with the factory block placed so
// that its marker lies at marker_pos.
std::vector<uint8_t> image_with_block(size_t size, size_t marker_pos) {
  // The 0xaa filler cannot form the marker, so any marker in the image comes from the block or
  // from a test adding one.
  std::vector<uint8_t> image(size, 0xaa);
  SettingsBlock block = factory_settings_block();
  // The block starts BLOCK_MARKER_INDEX bytes before marker_pos, so callers pass a marker_pos no
  // smaller than that and leave room for the rest of the block before size.
  std::copy(block.begin(), block.end(), image.begin() + static_cast<ptrdiff_t>(marker_pos - BLOCK_MARKER_INDEX));
  return image;
}

// These are the settings a factory block should read back as. Off-default values are set first, so
// any the reset fails to overwrite shows up in same(). skip_pages and defaults_mode are then
// zeroed because a block read gives 0 for both, as the last test checks.
Settings factory_settings() {
  Settings settings;
  settings.skip_pages = 7;
  settings.defaults_mode = 2;
  settings.output_name = "elsewhere";
  settings.left_margin = 3;
  reset_factory_defaults(settings);
  settings.skip_pages = 0;
  settings.defaults_mode = 0;
  return settings;
}

// Compares only the name, biasfont, skip_pages, defaults_mode and the options whose low byte is
// stored, each reached through the option's pointer to member. Other Settings fields may differ
// without failing.
bool same(const Settings& a, const Settings& b) {
  bool numbers = a.output_name == b.output_name && a.biasfont == b.biasfont &&
                 a.skip_pages == b.skip_pages && a.defaults_mode == b.defaults_mode;
  for (const OptionSpec& option : OPTIONS)
    if (stores_low_byte(option)) numbers = numbers && a.*option.field == b.*option.field;
  return numbers;
}

TEST(SettingsBlock, BuiltBlockHoldsTheFactorySettings) {
  SettingsBlock block = factory_settings_block();
  EXPECT_TRUE(same(settings_from_block(block.data() + BLOCK_MARKER_INDEX), factory_settings()));
  // stored_settings() must agree with the block that factory_settings_block() builds.
  EXPECT_TRUE(same(stored_settings(), factory_settings()));
  EXPECT_EQ(std::string(block.begin() + BLOCK_MARKER_INDEX, block.begin() + BLOCK_MARKER_INDEX + 4),
            std::string("bug\0", 4));
  // The block opens with a 25-byte name field: "prn" padded with zeros.
  EXPECT_EQ(std::string(block.begin(), block.begin() + 25), std::string("prn") + std::string(22, '\0'));
}

// The room rules traced with n = 32000. A marker at 30797 ends at 30799 and leaves 1200 bytes
// after it, so it is accepted; at 30798 only 1199 remain, so it is refused. Before the marker, 86
// bytes must fit, so 86 is accepted and 85 is not. Only the first "bug" counts: one at 85 hides
// the valid block at 900.
TEST(SettingsBlock, MarkerIsTheFirstBugWithRoomOnBothSides) {
  const size_t n = 32000;
  const size_t last_accepted = n - 1200 - 3;  // marker's last byte 1201 bytes before the end
  struct Case { const char* name; std::vector<uint8_t> image; std::optional<size_t> found; };
  // Puts a bare "bug" at first, ahead of a full block at second. The "first of two" case shows
  // that the three letters alone are enough to be found.
  auto with_second = [&](size_t first, size_t second) {
    std::vector<uint8_t> image = image_with_block(n, second);
    std::copy_n("bug", 3, image.begin() + static_cast<ptrdiff_t>(first));
    return image;
  };
  std::vector<uint8_t> split = image_with_block(n, 400);
  // Turns the marker's third letter into 'G', so a match that ignored case would still find it.
  split[402] = 'G';
  const Case cases[] = {
      {"early", image_with_block(n, 500), 500},
      {"first of two", with_second(300, 900), 300},
      {"last place", image_with_block(n, last_accepted), last_accepted},
      {"too near the end", image_with_block(n, last_accepted + 1), std::nullopt},
      {"earlier bug too near the start", with_second(85, 900), std::nullopt},
      {"right at the name's room", image_with_block(n, 86), 86},
      {"short file", image_with_block(1400, 100), 100},
      {"short file, too near the end", image_with_block(1400, 200), std::nullopt},
      {"altered marker", split, std::nullopt},
      {"no marker", std::vector<uint8_t>(n, 'u'), std::nullopt},
      {"tiny file", {'b', 'u', 'g'}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(find_settings_marker(c.image), c.found) << c.name;
}

// Each stored option is its low byte at the option's slot after the marker. The one exception is
// biasfont, whose two bytes at 58 and 59 are both written. The name gets one terminating zero, and
// the rest of its 25 bytes keeps what was there.
TEST(SettingsBlock, StoreWritesOnlyTheDocumentedBytes) {
  const size_t marker = 1000;
  std::vector<uint8_t> image = image_with_block(4000, marker);
  // Garbage in the high bytes and after the name must survive a store.
  for (const OptionSpec& option : OPTIONS)
    if (stores_low_byte(option)) image[marker + static_cast<size_t>(option.stored_slot) + 1] = 0x5a;
  for (size_t i = marker - 86 + 4; i < marker - 86 + 25; ++i) image[i] = 'x';
  std::vector<uint8_t> before = image;

  Settings settings;
  settings.output_name = "out";
  settings.left_margin = 300;
  settings.right_margin = -1;
  settings.biasfont = -2;
  settings.lines_per_page = 120;
  settings.ask_filenames = 1;
  settings.skip_pages = 5;
  write_settings_block(image, marker, settings);

  std::set<size_t> allowed;
  // Written out here rather than taken from the options table, so that
  // the table is checked too.
  for (size_t slot : {4, 10, 12, 14, 16, 20, 22, 26, 38, 48, 52, 60, 62, 64, 66, 70})
    allowed.insert(marker + slot);
  allowed.insert({marker + 58, marker + 59});
  for (size_t i = 0; i < 25; ++i) allowed.insert(marker - 86 + i);
  for (size_t i = 0; i < image.size(); ++i)
    if (image[i] != before[i]) {
      EXPECT_TRUE(allowed.count(i)) << "byte " << i << " changed";
    }

  // Only the low byte of 300 is kept: 300 - 256 = 44. A right_margin of -1 likewise lands as 255
  // at slot 62.
  EXPECT_EQ(image[marker + 52], 44);
  EXPECT_EQ(image[marker + 62], 255);
  // biasfont -2 is 0xfffe, stored low byte first.
  EXPECT_EQ(image[marker + 58], 0xfe);
  EXPECT_EQ(image[marker + 59], 0xff);
  // Only "out" and its zero are written; the 'x' bytes from offset 4 on survive.
  EXPECT_EQ(std::string(image.begin() + marker - 86, image.begin() + marker - 86 + 6),
            std::string("out\0xx", 6));
  EXPECT_EQ(stored_output_name(image, marker), "out");
}

// A round trip through the block. A 24-character name comes back whole, and margins come back as
// their low bytes. biasfont keeps all 16 bits, even at -32768. skip_pages and defaults_mode come
// back 0 whatever was in memory.
TEST(SettingsBlock, NextRunGetsLowBytesAndWholeBiasfont) {
  std::vector<uint8_t> image = image_with_block(2000, 200);
  Settings settings;
  settings.output_name = std::string(24, 'n');
  settings.left_margin = 300;
  settings.right_margin = -1;
  settings.lines_per_page = 120;
  settings.biasfont = -32768;
  settings.thinfont = 1;
  settings.skip_pages = 5;
  settings.defaults_mode = 2;
  write_settings_block(image, 200, settings);

  Settings next = settings_from_block(image.data() + 200);
  EXPECT_EQ(next.output_name, std::string(24, 'n'));
  EXPECT_EQ(next.left_margin, 44);
  EXPECT_EQ(next.right_margin, 255);
  EXPECT_EQ(next.lines_per_page, 120);
  EXPECT_EQ(next.biasfont, -32768);
  EXPECT_EQ(next.thinfont, 1);
  EXPECT_EQ(next.skip_pages, 0);
  EXPECT_EQ(next.defaults_mode, 0);
}

}  // namespace
}  // namespace tessel::testing
