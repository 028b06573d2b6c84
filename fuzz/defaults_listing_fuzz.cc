// The defaults listing and store over an arbitrary executable image.
//
// The first kHeader bytes choose the request (-Y1 or -Y2), whether the
// file can be opened and replaced, and the settings to store; the rest is
// the executable's contents, held in memory. Checked beyond "no crash":
// - every run ends with exit code 1 and the exit prompt;
// - an image without a usable block says so and shows no listing;
// - the listing shows, row by row, the low byte of each slot of the block
//   (biasfont as the run has it), and the stored output name;
// - a store that succeeds changes only the block's slots and the name, and
//   what the next run starts from is what was stored; a store that fails
//   says so and leaves every byte of the file as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "platform/format.h"
#include "support/scripted_console.h"
#include "platform/rewritable_file.h"
#include "store/defaults.h"
#include "store/listing.h"
#include "store/settings_block.h"

#include "check.h"

namespace {

constexpr size_t kHeader = 10;
constexpr size_t kImageLimit = 32000;
constexpr size_t kEndMargin = 1200;
constexpr size_t kNameBefore = 86;

// The executable file, in memory.
class MemoryFile : public tessel::RewritableFile {
 public:
  MemoryFile(std::vector<uint8_t> bytes, bool opens, bool replaces)
      : bytes_(std::move(bytes)), opens_(opens), replaces_(replaces) {}
  bool open() override { return opens_; }
  ssize_t read_start(unsigned char* data, size_t size) override {
    size_t n = std::min(size, bytes_.size());
    if (n) std::memcpy(data, bytes_.data(), n);
    return static_cast<ssize_t>(n);
  }
  bool replace_start(const unsigned char* data, size_t size) override {
    if (!replaces_ || size > bytes_.size()) return false;
    std::memcpy(bytes_.data(), data, size);
    return true;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  bool opens_, replaces_;
};

struct Slot {
  const char* row;
  int offset;  // from the marker; -1 for biasfont, shown from memory
};

// The listing's rows in order, with the block offsets their values come from.
const Slot kRows[] = {
    {"\nlines/page(-L) = %d", 4},
    {"\ncolumn width(-W) = %d", 20},
    {"\nodd or even pages(all=2,odd=0,even=1) = %d", 10},
    {"\nmaximum # of blank lines(-C) = %d", 14},
    {"\nblank lines at top (-F) = %d", 48},
    {"\nleft margin(-M) = %d", 52},
    {"\nright margin(-R)= %d", 62},
    {"\nautomargin(-U) = %d", 60},
    {"\nfixpage(-X) = %d", 64},
    {"\nbiasfont(-B) =%d", -1},
};
const Slot kSwitchRows[] = {
    {"\ndelimit pages(-D) = %d", 16},
    {"\nprint page #s (-N) = %d", 22},
    {"\nappend files(-A) = %d", 38},
    {"\nask for filenames(-?) = %d", 70},
    {"\npause before printing(-P) = %d", 12},
    {"\ntruncate long lines(-T) = %d", 26},
};

std::string stored_name(const uint8_t* marker) {
  std::string name;
  const uint8_t* field = marker - kNameBefore;
  for (size_t i = 0; i < 25 && field[i] != 0; ++i) name += static_cast<char>(field[i]);
  return name;
}

std::string expected_listing(const uint8_t* marker, int16_t biasfont) {
  std::string text = "\n\nLISTING OF DEFAULT SETTINGS";
  for (const Slot& s : kRows)
    text += tessel::format(s.row, s.offset < 0 ? biasfont : marker[s.offset]);
  text += "\noutput directed to: " + stored_name(marker);
  text += "\n\nFOR OPTIONS BELOW, 1=YES, 0=NO:";
  for (const Slot& s : kSwitchRows) text += tessel::format(s.row, marker[s.offset]);
  text += tessel::format("\nthinfont(-H) =%d\n", marker[66]);
  return text;
}

int16_t signed_byte(uint8_t b) { return static_cast<int16_t>(static_cast<int8_t>(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const uint8_t* h = data;
  std::vector<uint8_t> image(data + kHeader, data + size);
  bool store = (h[0] & 1) != 0;
  bool opens = (h[0] & 2) == 0;
  bool replaces = (h[0] & 4) == 0;

  tessel::ScriptedConsole console;
  tessel::Settings s;
  s.defaults_mode = store ? 2 : static_cast<int16_t>(1 + h[1] % 7 + (h[1] % 7 >= 1));
  s.lines_per_page = static_cast<int16_t>(h[2] | (h[3] << 8));
  s.left_margin = static_cast<int16_t>(h[4] * 3 - 200);
  s.right_margin = signed_byte(h[5]);
  s.biasfont = static_cast<int16_t>(h[6] | (h[7] << 8));
  s.thinfont = h[8] & 1;
  s.output_name = std::string(h[9] % 30, static_cast<char>('a' + h[9] % 26));
  const tessel::Settings asked = s;

  MemoryFile file(image, opens, replaces);
  tessel::DefaultsRun result = tessel::run_defaults_mode(console, s, file);
  const std::string& message = console.text();

  // Where the block must be found: the first marker in what is read, with
  // the name before it inside the data and ample data after it.
  size_t n = std::min(image.size(), kImageLimit);
  std::string_view head(reinterpret_cast<const char*>(image.data()), n);
  size_t pos = head.find("bug");
  bool usable = pos != std::string_view::npos && pos >= kNameBefore && pos + 2 + kEndMargin < n;

  bool too_long = store && asked.output_name.size() > 24;
  if (too_long || !opens || n == 0 || !usable) {
    CHECK(result == tessel::DefaultsRun::refused);
    CHECK(message.find("LISTING") == std::string::npos);
    CHECK(file.bytes() == image);
    return 0;
  }

  // What the file must hold now, and what the listing must show.
  std::vector<uint8_t> expected = image;
  bool stored = false;
  if (store) {
    tessel::write_settings_block(std::span<uint8_t>(expected.data(), n), pos, asked);
    // The name and its zero, the low bytes, both bytes of biasfont: no
    // byte outside the block's fields may differ.
    for (size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] == image[i]) continue;
      long d = static_cast<long>(i) - static_cast<long>(pos);
      bool in_name = d >= -86 && d <= -86 + static_cast<long>(asked.output_name.size());
      bool in_slot = d == 4 || d == 10 || d == 12 || d == 14 || d == 16 || d == 20 || d == 22 || d == 26 ||
                     d == 38 || d == 48 || d == 52 || d == 60 || d == 62 || d == 64 || d == 66 || d == 70 ||
                     d == 58 || d == 59;
      CHECK(in_name || in_slot);
    }
    stored = replaces;
  }
  CHECK(result == tessel::DefaultsRun::listed);
  const std::vector<uint8_t>& now = stored ? expected : image;
  CHECK(file.bytes() == now);
  std::string listing = expected_listing(now.data() + pos, asked.biasfont);
  if (store && !stored) {
    CHECK(message == "cannot store default settings\n" + listing);
  } else {
    CHECK(message == listing);
  }
  if (stored) {
    // The next run starts from what was stored: the low byte of each
    // setting beside the high byte the file held, biasfont whole.
    tessel::Settings next = tessel::settings_from_block(now.data() + pos);
    const uint8_t* old = image.data() + pos;
    auto slot = [&](int16_t v, int offset) {
      return static_cast<int16_t>(static_cast<uint16_t>((v & 0xff) | (old[offset + 1] << 8)));
    };
    CHECK(next.lines_per_page == slot(asked.lines_per_page, 4));
    CHECK(next.left_margin == slot(asked.left_margin, 52));
    CHECK(next.right_margin == slot(asked.right_margin, 62));
    CHECK(next.thinfont == slot(asked.thinfont, 66));
    CHECK(next.biasfont == asked.biasfont);
    CHECK(next.output_name == asked.output_name);
  }
  return 0;
}
