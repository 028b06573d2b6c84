#include "page/compose.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "input/input_sequence.h"
#include "job/job.h"
#include "page/source_pages.h"

namespace tessel {
namespace {

enum : int { kTab = 9, kLf = 10, kFf = 12, kCr = 13, kEsc = 27, kBlank = 32 };

// Bytes that need more than being stored: the fast path stops at them.
constexpr std::array<bool, 256> make_special_bytes() {
  std::array<bool, 256> special{};
  for (int b : {kTab, kLf, kFf, kCr, kEsc}) special[static_cast<size_t>(b)] = true;
  return special;
}
constexpr std::array<bool, 256> kSpecial = make_special_bytes();

// Every special byte is a control byte (below 32), which text has few of,
// so runs are copied a word at a time until a word holds a control byte.
// Returns the offset of the first control byte in the word, 8 if none.
size_t first_control_byte(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  // Marks every byte below 32, and perhaps bytes next to a marked one,
  // on their more significant side: the first marked byte in memory
  // order is a true one, or lies before it.
  uint64_t marked = (word - 32 * kOnes) & ~word & (128 * kOnes);
  if (marked == 0) return 8;
  int bit = std::endian::native == std::endian::little ? std::countr_zero(marked)
                                                       : std::countl_zero(marked);
  return static_cast<size_t>(bit) / 8;
}

// Copies whole words up to the first control byte among the n bytes at
// from; returns how many bytes before it were copied. Stops short of the
// last n % 8 bytes.
size_t copy_words_without_control_bytes(char* to, const char* from, size_t n) {
  size_t k = 0;
  for (; n - k >= 8; k += 8) {
    uint64_t word;
    std::memcpy(&word, from + k, 8);
    // The row beyond the run holds nothing yet, so the bytes of the word
    // past a control byte may land there too.
    std::memcpy(to + k, &word, 8);
    size_t plain = first_control_byte(word);
    if (plain < 8) return k + plain;
  }
  return k;
}

// Copies the bytes at from to to, up to the first special byte among the
// first n; returns how many were copied.
size_t copy_plain_bytes(char* to, const char* from, size_t n) {
  size_t k = 0;
  for (;;) {
    k += copy_words_without_control_bytes(to + k, from + k, n - k);
    if (k == n || kSpecial[static_cast<unsigned char>(from[k])]) return k;
    to[k] = from[k];
    ++k;
  }
}

// Where the byte after a tab at column c lands.
int tab_stop(int c) { return (c | (TAB_WIDTH - 1)) + 1; }

// The blanks of a tab, as one move of a whole tab's worth when the row has
// room for it: what lands past the tab stop lies beyond the row's text.
void store_tab_blanks(char* row, int from, int count) {
  if (from + TAB_WIDTH <= ROW_BYTES)
    std::memcpy(row + from, "        ", TAB_WIDTH);
  else
    std::memset(row + from, ' ', static_cast<size_t>(count));
}

bool is_blank_or_tab(char b) { return b == kBlank || b == kTab; }

// Looks at the last byte first: text mostly ends in a printing byte.
bool holds_printing_byte(const char* from, size_t n) {
  if (n == 0) return false;
  return !is_blank_or_tab(from[n - 1]) || !std::all_of(from, from + n, is_blank_or_tab);
}

class Composer {
 public:
  explicit Composer(Job& job)
      : job_(job),
        s_(job.settings),
        cs_(job.composer),
        in_(job.input.input_stream),
        width_(cs_.page_layout.column_width),
        last_row_(2 * s_.lines_per_page - 1) {}

  int run();

 private:
  enum class Step { go_on, page_full, next_file, input_done };

  char* row() { return cs_.page.rows[cs_.current_row]; }
  void terminate_row() { row()[cs_.current_column] = '\0'; }
  // Moves to column 0 of the next row; page_full after the last row.
  Step end_row() {
    ++cs_.current_row;
    cs_.current_column = 0;
    return cs_.current_row > last_row_ ? Step::page_full : Step::go_on;
  }
  bool page_untouched() const {
    return cs_.current_row == 0 && cs_.current_column == 0;
  }

  Step treat(int byte);
  Step end_of_input();
  Step tab();
  Step line_end();
  Step form_feed();
  Step blank();
  Step printing(char byte);
  void take_plain_text();

  Job& job_;
  const Settings& s_;
  ComposerState& cs_;
  InputStream& in_;
  const int width_;
  const int last_row_;
  uint16_t blank_run_ = 0;
};

int Composer::run() {
  for (int r = 0; r <= last_row_; ++r) cs_.page.rows[r][0] = '\0';
  cs_.current_row = 0;
  cs_.current_column = 0;
  cs_.page_is_spare = false;
  if (cs_.pending_delimiter != 0) {
    write_delimiter_line(job_, 0, cs_.pending_delimiter);
    cs_.pending_delimiter = 0;
    cs_.current_row = 1;
  }
  for (;;) {
    int byte = in_.get();
    if (byte != kFf) cs_.source_page_just_ended = false;
    switch (treat(byte)) {
      case Step::go_on: break;
      case Step::page_full: cs_.last_page_full = true; return 1;
      case Step::next_file: cs_.last_page_full = false; return 1;
      case Step::input_done: cs_.last_page_full = false; return 0;
    }
  }
}

Composer::Step Composer::treat(int byte) {
  switch (byte) {
    case -1: return end_of_input();
    case kTab: return tab();
    case kLf: return line_end();
    case kCr: {
      int next = in_.get();
      if (next != kLf && next != -1) in_.unget();
      return line_end();
    }
    case kFf: return form_feed();
    case kBlank: return blank();
    case kEsc: return printing(static_cast<char>(ESCAPE_MARK));
    default: return printing(static_cast<char>(byte));
  }
}

Composer::Step Composer::end_of_input() {
  terminate_row();
  bool nothing_yet = page_untouched() && cs_.last_page_full;
  if (open_next_input(job_) != 0) {
    cs_.page_is_spare = nothing_yet;
    return Step::input_done;
  }
  if (s_.append_files != 0) return end_row();
  if (nothing_yet) {
    // The last file ended exactly at the end of the previous page; the new
    // file starts here rather than after a page without text.
    cs_.page_file_name = job_.input.current_file_name;
    cs_.page_layout = layout_of(s_);
    return Step::go_on;
  }
  return Step::next_file;
}

Composer::Step Composer::tab() {
  int c = cs_.current_column;
  int stop = tab_stop(c);
  int end = stop < width_ ? stop : width_;
  store_tab_blanks(row(), c, end - c);
  cs_.current_column = static_cast<int16_t>(end);
  if (stop < width_) {
    take_plain_text();
    return Step::go_on;
  }
  terminate_row();
  return end_row();
}

Composer::Step Composer::line_end() {
  terminate_row();
  if (++cs_.source_line_count >= SOURCE_PAGE_LINES) {
    cs_.source_page_just_ended = true;
    if (end_source_page(job_) == 1) return end_row();
  }
  uint16_t before = blank_run_++;
  if (before > static_cast<uint16_t>(s_.max_blank_lines)) {
    cs_.current_column = 0;  // the line is dropped; the row is used again
    return Step::go_on;
  }
  return end_row();
}

Composer::Step Composer::form_feed() {
  terminate_row();
  bool marks_source_pages = s_.delimit_pages != 0 || s_.fixpage != 0;
  if (cs_.source_page_just_ended && marks_source_pages) {
    // The 66th line already ended this source page; a form feed right after
    // it would only add an empty one.
    cs_.source_page_just_ended = false;
    return Step::go_on;
  }
  end_source_page(job_);
  return end_row();
}

Composer::Step Composer::blank() {
  if (cs_.current_column < width_) {
    row()[cs_.current_column++] = ' ';
    take_plain_text();
    return Step::go_on;
  }
  if (s_.truncate_lines != 0) return Step::go_on;
  terminate_row();
  return end_row();
}

Composer::Step Composer::printing(char byte) {
  blank_run_ = 0;
  if (cs_.current_column < width_) {
    row()[cs_.current_column++] = byte;
    take_plain_text();
    return Step::go_on;
  }
  if (s_.truncate_lines != 0) return Step::go_on;
  terminate_row();
  if (cs_.current_row == last_row_) {
    in_.unget();  // the byte begins the next page
    return end_row();
  }
  end_row();
  row()[cs_.current_column++] = byte;
  take_plain_text();
  return Step::go_on;
}

// Takes, as far as the row has room, the text that follows and only has
// to be stored: ordinary bytes, and tabs whose blanks end before the row
// does. It stops short of any other special byte and leaves it to treat().
void Composer::take_plain_text() {
  const char* from = in_.buffered();
  size_t available = in_.buffered_size();
  char* to = row();
  int column = cs_.current_column;
  size_t taken = 0;
  for (;;) {
    size_t room = static_cast<size_t>(width_ - column);
    size_t n = copy_plain_bytes(to + column, from + taken,
                                std::min(room, available - taken));
    taken += n;
    column += static_cast<int>(n);
    if (taken == available || from[taken] != kTab) break;
    int stop = tab_stop(column);
    if (stop >= width_) break;
    store_tab_blanks(to, column, stop - column);
    column = stop;
    ++taken;
  }
  if (blank_run_ != 0 && holds_printing_byte(from, taken)) blank_run_ = 0;
  cs_.current_column = static_cast<int16_t>(column);
  in_.skip(taken);
}

}  // namespace

int compose_page(Job& job) {
  job.composer.page_file_name = job.input.current_file_name;
  job.composer.page_layout = layout_of(job.settings);
  return Composer(job).run();
}

}  // namespace tessel
