// The -Y flow and the listing, run in-process on an executable in memory.
#include <gtest/gtest.h>

#include "store/defaults.h"
#include "platform/rewritable_file.h"
#include "store/listing.h"
#include "store/settings_block.h"
#include "common/expected_listing.h"
#include "support/scripted_console.h"

namespace tessel::testing {
namespace {

// The constructor copies the block 86 bytes earlier, the name's room, so the marker lands here.
// The tests read and alter the block's bytes relative to this offset.
constexpr size_t kMarker = 700;

// The start of an executable with the factory block, as a file that can
// be told to fail.
struct MemoryExecutable : RewritableFile {
  // 5000 bytes of 0x11 filler around the factory block stand for the start of an executable.
  MemoryExecutable() : bytes(5000, 0x11) {
    SettingsBlock block = factory_settings_block();
    std::copy(block.begin(), block.end(), bytes.begin() + kMarker - 86);
  }
  bool open() override {
    ++opens;
    return can_open;
  }
  // A read_result of 0 or below is handed back as an empty file or a read error. Any positive
  // value only means success, and the count returned is then the smaller of size and the 5000
  // bytes held.
  ssize_t read_start(unsigned char* data, size_t size) override {
    if (read_result <= 0) return read_result;
    size_t n = std::min(size, bytes.size());
    std::copy_n(bytes.begin(), n, data);
    return static_cast<ssize_t>(n);
  }
  // Counts every attempt, failed ones too, so a test can tell a store the file refused from one
  // that was never tried.
  bool replace_start(const unsigned char* data, size_t size) override {
    ++replaces;
    if (!can_replace) return false;
    std::copy_n(data, size, bytes.begin());
    return true;
  }

  std::vector<uint8_t> bytes;
  bool can_open = true;
  ssize_t read_result = 1;
  bool can_replace = true;
  int opens = 0;
  int replaces = 0;
};

// The block values and the expected rows pair up in listing order, and each slot gets high byte
// 0x7f so that only low bytes may show. Slot 58, biasfont in the block, holds 117, yet the row
// shows -3 from memory. Memory's lines_per_page of 50 and its name "given" do not appear. The 25
// bytes copied are the 24 letters and their zero.
TEST(DefaultsListing, RowsComeFromTheBlockButBiasfontFromMemory) {
  MemoryExecutable exe;
  std::vector<uint8_t>& image = exe.bytes;
  // Each slot gets its own value, with a high byte the listing must ignore.
  const std::pair<int, int> slots[] = {
      {4, 101}, {20, 102}, {10, 103}, {14, 104}, {48, 105}, {52, 106}, {62, 255}, {60, 108},
      {64, 109}, {16, 110}, {22, 111}, {38, 112}, {70, 113}, {12, 114}, {26, 115}, {66, 116},
      {58, 117}};
  for (auto [offset, value] : slots) {
    image[kMarker + offset] = static_cast<uint8_t>(value);
    image[kMarker + offset + 1] = 0x7f;
  }
  std::copy_n("abcdefghijklmnopqrstuvwx", 25, image.begin() + kMarker - 86);
  Settings memory;
  memory.biasfont = -3;
  memory.lines_per_page = 50;
  memory.output_name = "given";
  ScriptedConsole console;
  list_defaults(console, image, kMarker, memory);
  EXPECT_EQ(console.text(), listing({101, 102, 103, 104, 105, 106, 255, 108, 109, -3,
                                     "abcdefghijklmnopqrstuvwx", 110, 111, 112, 113, 114, 115, 116}));
}

struct Outcome {
  std::string console;
  DefaultsRun result;
};

// Each run gets a fresh console, so the captured text holds only this run's output.
Outcome run(MemoryExecutable& exe, const Settings& settings) {
  ScriptedConsole console;
  DefaultsRun result = run_defaults_mode(console, settings, exe);
  return {console.text(), result};
}

// Only defaults_mode differs from a default Settings.
Settings request(int mode) {
  Settings settings;
  settings.defaults_mode = static_cast<int16_t>(mode);
  return settings;
}

// Mode 2 stores and then lists, while 1, and 7 as well, only list. A list shows memory's biasfont
// but ignores memory's left margin and name, so list_with_bias differs from the factory listing in
// biasfont alone. Stored values follow the low-byte rule: 300 lists as 44 and -1 as 255.
TEST(DefaultsMode, ListingAndStoring) {
  Settings list_with_bias = request(1);
  list_with_bias.biasfont = 3;
  list_with_bias.output_name = "other";
  list_with_bias.left_margin = 20;
  Settings store = request(2);
  store.left_margin = 300;
  store.right_margin = -1;
  store.biasfont = -2;
  store.output_name = std::string(24, 'z');
  store.delimit_pages = 1;
  Settings store_empty_name = request(2);
  store_empty_name.output_name = "";

  Listed stored;
  stored.left = 44;
  stored.right = 255;
  stored.biasfont = -2;
  stored.output = std::string(24, 'z');
  stored.delimit = 1;
  Listed bias_only;
  bias_only.biasfont = 3;
  Listed empty_name;
  empty_name.output = "";

  struct Case { const char* name; Settings settings; Listed shown; int replaces; };
  const Case cases[] = {
      {"list", request(1), {}, 0},
      {"any other mode lists", request(7), {}, 0},
      {"list shows biasfont from memory only", list_with_bias, bias_only, 0},
      {"store", store, stored, 1},
      {"store an empty name", store_empty_name, empty_name, 1},
  };
  for (const Case& c : cases) {
    MemoryExecutable exe;
    Outcome r = run(exe, c.settings);
    EXPECT_EQ(r.console, listing(c.shown)) << c.name;
    EXPECT_EQ(r.result, DefaultsRun::listed) << c.name;
    EXPECT_EQ(exe.replaces, c.replaces) << c.name;
    // What the next run starts from is what was listed.
    Settings next = settings_from_block(exe.bytes.data() + kMarker);
    EXPECT_EQ(next.left_margin, c.shown.left) << c.name;
    EXPECT_EQ(next.output_name, c.shown.output) << c.name;
    if (c.replaces) {
      EXPECT_EQ(next.biasfont, c.shown.biasfont) << c.name;
    }
  }
}

// Every failure ends with result refused, no replace, and the bytes untouched. A failed open, a
// read of 0 or -1 bytes and a missing marker each expect their own message. A 25-character store
// is refused before the file is opened, so opens stays 0.
TEST(DefaultsMode, FailuresStopBeforeTheListing) {
  Settings long_name = request(2);
  long_name.output_name = std::string(25, 'z');
  struct Case {
    const char* name;
    Settings settings;
    bool can_open;
    ssize_t read_result;
    bool altered_marker;
    std::string message;
    int opens;
  };
  const Case cases[] = {
      {"cannot open", request(1), false, 1, false, "can't access default settings", 1},
      {"cannot open for a store", request(2), false, 1, false, "can't access default settings", 1},
      {"empty file", request(1), true, 0, false, "cannot access default settings", 1},
      {"read fails", request(2), true, -1, false, "cannot access default settings", 1},
      {"no marker", request(1), true, 1, true, "\ncannot access defaults on compressed .EXE\n", 1},
      {"no marker for a store", request(2), true, 1, true, "\ncannot access defaults on compressed .EXE\n", 1},
      {"name too long", long_name, true, 1, false, "output name too long to store (24 characters at most)\n", 0},
  };
  for (const Case& c : cases) {
    MemoryExecutable exe;
    exe.can_open = c.can_open;
    exe.read_result = c.read_result;
    // Changing 'u' to 'U' leaves no marker, so the compressed-executable message is expected.
    if (c.altered_marker) exe.bytes[kMarker + 1] = 'U';
    std::vector<uint8_t> before = exe.bytes;
    Outcome r = run(exe, c.settings);
    EXPECT_EQ(r.console, c.message) << c.name;
    EXPECT_EQ(r.result, DefaultsRun::refused) << c.name;
    EXPECT_EQ(exe.opens, c.opens) << c.name;
    EXPECT_EQ(exe.replaces, 0) << c.name;
    EXPECT_EQ(exe.bytes, before) << c.name;
  }
  // A name of 25 characters is harmless when nothing is stored.
  MemoryExecutable exe;
  Settings list_long = request(1);
  list_long.output_name = std::string(25, 'z');
  EXPECT_EQ(run(exe, list_long).console, listing({}));
}

// The store is tried once and fails. The message comes first, then the listing of the block as it
// still is: factory rows with memory's biasfont of 1, not the left margin of 12. The run still
// counts as listed.
TEST(DefaultsMode, FailedStoreSaysSoAndListsWhatIsStillStored) {
  MemoryExecutable exe;
  exe.can_replace = false;
  Settings store = request(2);
  store.left_margin = 12;
  store.biasfont = 1;
  Listed unchanged;
  unchanged.biasfont = 1;
  Outcome r = run(exe, store);
  EXPECT_EQ(r.console, "cannot store default settings\n" + listing(unchanged));
  EXPECT_EQ(r.result, DefaultsRun::listed);
  EXPECT_EQ(exe.replaces, 1);
}

}  // namespace
}  // namespace tessel::testing
