// Arbitrary input bytes and settings through composition and emission.
//
// The first kHeader bytes choose settings (any that pass validation) and
// how the rest is cut into up to three input files; the files are written
// to a scratch directory so that the real input sequence, automargin's
// second read included, is used. One pass is run as the driver runs it,
// with every page checked as it is composed and as it is written:
// - no row holds more than the page's width, nor a line end, form feed,
//   TAB or ESC byte;
// - every byte of a row comes from the input, in order: a blank may come
//   from a TAB, 254 from an ESC; delimiter lines are the only other text;
// - with wrapping and nothing that replaces rows, every printing byte of
//   the input shows up on a page, in order: nothing is lost;
// - a printed page is the top lines, exactly L lines carrying its 2L rows,
//   each between W + 1 and 2W + 1 characters before its CR LF, the footer
//   when asked, and one form feed; a page passed over writes nothing;
// - the number of form feeds is the number of pages the odd/even rule
//   selects, and the number of pages stays within what the input can fill.
// With the UTF-8 locale on, the files are decoded as they are read, and the
// rows are followed through each file's decoded text instead. A name that
// leads to no file may come among them: it is reported and passed over.
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/utf8_text.h"
#include "job/command_line.h"
#include "job/run.h"
#include "printer/printer.h"
#include "support/memory_device.h"
#include "support/scripted_console.h"

#include "check.h"

namespace {

using tessel::Run;

constexpr size_t kHeader = 12;
constexpr unsigned char kEscapeMark = 254;

// ESC, shift out and shift in would command the printer, and NUL, BEL and
// VT would print nothing in their cell: they are stored as the mark.
unsigned char stored(unsigned char byte) {
  switch (byte) {
    case 27: case 14: case 15: case 0: case 7: case 11: return kEscapeMark;
    default: return byte;
  }
}

const std::string& scratch_dir() {
  static const std::string dir = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/tessel-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) abort();
    return tmpl;
  }();
  return dir;
}

void write_file(const std::string& path, std::string_view bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) abort();
  fclose(f);
}

bool is_printing(unsigned char b) {
  return b != 9 && b != 10 && b != 12 && b != 13 && b != 32;
}

// Follows the rows through the input: each row's bytes must be found in
// order at or after the cursor. A TAB stands for up to 8 blanks.
class Tracer {
 public:
  explicit Tracer(std::string input) : input_(std::move(input)) {}
  bool take(std::string_view row) {
    for (unsigned char b : row) {
      for (;;) {
        if (pos_ >= input_.size()) return false;
        unsigned char in = static_cast<unsigned char>(input_[pos_]);
        in = stored(in);
        if (b == ' ' && in == 9 && tab_blanks_ < 8) {
          ++tab_blanks_;
          break;
        }
        tab_blanks_ = 0;
        ++pos_;
        if (in == b && in != 9) break;
      }
    }
    return true;
  }

 private:
  std::string input_;
  size_t pos_ = 0;
  int tab_blanks_ = 0;
};

// 38 dashes, a number right-aligned in two places, 38 dashes, cut to the
// width: the shape of a delimiter line.
bool looks_like_delimiter(std::string_view row) {
  const std::string_view dashes = "--------------------------------------";
  if (row.substr(0, dashes.size()) != dashes) return false;
  size_t i = dashes.size();
  while (i < row.size() && row[i] == ' ') ++i;
  if (i < row.size() && row[i] == '-' && i + 1 < row.size() && row[i + 1] >= '0' && row[i + 1] <= '9') ++i;
  size_t digits = i;
  while (i < row.size() && row[i] >= '0' && row[i] <= '9') ++i;
  if (i == digits) return false;
  return row.find_first_not_of('-', i) == std::string_view::npos;
}

// Checks every page the run's own pass composes and prints.
struct Checker : tessel::PassObserver {
  Checker(tessel::MemoryDevice* d, std::string all_input, long limit)
      : device(d), tracer(std::move(all_input)), page_limit(limit) {}

  tessel::MemoryDevice* device;
  size_t output_seen = 0;
  Tracer tracer;
  std::string printed;  // printing bytes of every row, in order
  long pages_composed = 0;
  long pages_printed = 0;
  long page_limit;
  // What the page about to be printed calls for.
  bool selected = false;
  bool setup_due = false;
  int64_t number = 0;

  void page_composed(const Run& run) override {
    const tessel::Settings& s = run.settings();
    const tessel::ComposerState& cs = run.composer();
    int width = cs.page_layout.column_width;
    for (int r = 0; r < 2 * run.lines().per_page; ++r) {
      const char* row = cs.page.rows[r];
      const void* end = std::memchr(row, '\0', tessel::ROW_BYTES);
      CHECK(end != nullptr);
      std::string_view text(row, static_cast<size_t>(static_cast<const char*>(end) - row));
      CHECK(text.size() <= static_cast<size_t>(width));
      for (unsigned char b : text) CHECK(b != 9 && b != 10 && b != 12 && b != 13 && b != 27);
      if (s.delimit_pages != 0 && looks_like_delimiter(text)) continue;
      CHECK(tracer.take(text));
      for (unsigned char b : text)
        if (is_printing(b)) printed += static_cast<char>(b);
    }
    ++pages_composed;
    CHECK(pages_composed <= page_limit);
    // Files opened while the page was composed send their horizontal
    // set-up at once; nothing else may reach the printer then.
    std::string out = new_output(run);
    for (size_t at = 0; at < out.size();) {
      CHECK(out.compare(at, 3, "\x1b&k") == 0);
      size_t h = out.find("H\x1b&a", at);
      CHECK(h != std::string::npos);
      size_t l = out.find('L', h);
      CHECK(l != std::string::npos);
      at = l + 1;
    }
  }

  std::string new_output(const Run& run) {
    run.printer().output_stream->flush();
    std::string fresh = device->bytes().substr(output_seen);
    output_seen = device->bytes().size();
    return fresh;
  }

  void page_printing(const Run& run) override {
    bool odd = run.page_number() % 2 != 0;
    selected = run.pass() == tessel::Pass::all || odd == (run.pass() == tessel::Pass::odd);
    setup_due = run.printer().last_horizontal_setup != run.composer().page_layout;
    number = run.page_number();
  }

  void page_printed(const Run& run) override {
    const tessel::Settings& s = run.settings();
    const tessel::ComposerState& cs = run.composer();
    std::string out = new_output(run);
    if (!selected) {
      CHECK(out.empty());
      return;
    }
    ++pages_printed;
    size_t at = 0;
    if (setup_due) {
      std::string setup = tessel::horizontal_setup_command(cs.page_layout);
      CHECK(out.compare(0, setup.size(), setup) == 0);
      at = setup.size();
    }
    for (int i = 0; i < s.top_blank_lines; ++i, at += 2) CHECK(out.compare(at, 2, "\r\n") == 0);
    size_t w = static_cast<size_t>(cs.page_layout.column_width);
    int lines = run.lines().per_page;
    for (int r = 0; r < lines; ++r) {
      size_t crlf = out.find("\r\n", at);
      CHECK(crlf != std::string::npos);
      std::string_view line(out.data() + at, crlf - at);
      CHECK(line.size() >= w + 1 && line.size() <= 2 * w + 1);
      std::string left(cs.page.rows[r]);
      CHECK(line.substr(0, left.size()) == left);
      CHECK(line.substr(left.size(), w + 1 - left.size()).find_first_not_of(' ') == std::string_view::npos);
      CHECK(line.substr(w + 1) == cs.page.rows[r + lines]);
      at = crlf + 2;
    }
    if (s.print_page_numbers != 0) {
      std::string footer = "\r\n" + cs.page_file_name + "   " + std::to_string(number) + "\r\n";
      CHECK(out.compare(at, footer.size(), footer) == 0);
      at += footer.size();
    }
    CHECK(out.size() == at + 1 && out[at] == '\f');
  }
};

int16_t signed_byte(uint8_t b) { return static_cast<int16_t>(static_cast<int8_t>(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const uint8_t* h = data;
  std::string_view body(reinterpret_cast<const char*>(data + kHeader), size - kHeader);

  tessel::ScriptedConsole console;
  tessel::RunSetup setup;
  tessel::Settings& s = setup.stored;
  s.lines_per_page = static_cast<int16_t>(50 + h[0] % 191);
  s.column_width = static_cast<int16_t>(50 + h[1] % 41);
  s.truncate_lines = h[2] & 1;
  s.append_files = (h[2] >> 1) & 1;
  s.delimit_pages = (h[2] >> 2) & 1;
  s.print_page_numbers = (h[2] >> 3) & 1;
  s.pause_before_page = (h[2] >> 5) & 1;
  s.automargin = (h[2] & 0x10) ? signed_byte(h[8]) : 0;
  s.max_blank_lines = signed_byte(h[3]);
  s.fixpage = static_cast<int16_t>(h[4] % 6 < 3 ? 0 : h[4] % 6 - 2);
  s.top_blank_lines = static_cast<int16_t>(signed_byte(h[5]) % 8);
  s.odd_even = static_cast<int16_t>(h[6] % 3);
  s.skip_pages = static_cast<int16_t>(h[7] % 4);
  s.left_margin = static_cast<int16_t>(signed_byte(h[9]) % 16 + 4);
  s.right_margin = static_cast<int16_t>(h[9] >> 7);
  if (h[2] & 0x40) {
    static const bool utf8_locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    if (!utf8_locale) invariant_broken("no C.UTF-8 locale");
    setup.utf8 = std::make_shared<tessel::Utf8Text>();
  }

  // Up to three files; the cut points are fractions of the body.
  size_t files = 1 + (h[10] & 0x7f) % 3;
  // A name that leads to no file, after the first: reported, passed over.
  const bool missing_name = h[10] & 0x80;
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i + 1 < files; ++i) {
    size_t cut = start + (body.size() - start) * ((h[11] >> (4 * i)) & 15) / 15;
    parts.push_back(body.substr(start, cut - start));
    start = cut;
  }
  parts.push_back(body.substr(start));
  std::string all_input;
  std::vector<std::string> names;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string path = scratch_dir() + "/f" + std::to_string(i) + ".txt";
    write_file(path, parts[i]);
    names.push_back(path);
    all_input += setup.utf8 ? setup.utf8->decode(parts[i]) : std::string(parts[i]);
  }
  const std::string missing = scratch_dir() + "/missing.txt";
  if (missing_name) names.insert(names.begin() + 1, missing);

  // Only settings a printing run accepts are of interest.
  if (tessel::validate_settings(s) != nullptr ||
      !tessel::page_geometry_valid(s, tessel::page_lines(s)))
    return 0;

  auto memory = std::make_unique<tessel::MemoryDevice>();
  const long page_limit = static_cast<long>(all_input.size()) + static_cast<long>(files) + 3;
  Checker checker(memory.get(), all_input, page_limit);
  const std::vector<std::string_view> args(names.begin(), names.end());
  auto run = std::make_unique<Run>(console, setup, args);
  // Only the pages are checked, not the once-per-run set-up.
  run->print_into(std::make_unique<tessel::OutputStream>(std::move(memory)));

  // Lost-text check: only where the settings promise every byte a place.
  bool keeps_everything = s.truncate_lines == 0 && s.fixpage == 0 && s.delimit_pages == 0;

  tessel::Stop stop = run->open_first_input();
  checker.new_output(*run);  // the horizontal set-up of the first file
  if (!stop) stop = run->run_pass(&checker);
  if (stop) {
    // Automargin can make margins no page can hold; that is refused.
    CHECK(stop->code == 1 && !stop->deliver);
    CHECK(stop->message == "page geometry out of range\n");
    return 0;
  }
  CHECK(!run->input().read_failed);
  CHECK(run->input().name_not_found == missing_name);
  CHECK((console.text().find("cannot find " + missing + "\n") != std::string::npos) == missing_name);
  if (keeps_everything) {
    std::string expected;
    for (unsigned char b : all_input)
      if (is_printing(b)) expected += static_cast<char>(stored(b));
    CHECK(checker.printed == expected);
  }
  // Form feeds appear nowhere else than at the end of a printed page.
  std::string whole = checker.device->bytes();
  long feeds = 0;
  for (char c : whole) feeds += c == '\f';
  CHECK(feeds == checker.pages_printed);
  return 0;
}
