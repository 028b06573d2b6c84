#include "page/compose.h"

#include <array>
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
  void copy_plain_run();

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
  int stop = (c | (TAB_WIDTH - 1)) + 1;  // where the next byte lands
  int end = stop < width_ ? stop : width_;
  std::memset(row() + c, ' ', static_cast<size_t>(end - c));
  cs_.current_column = static_cast<int16_t>(end);
  if (stop < width_) return Step::go_on;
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
    copy_plain_run();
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
  copy_plain_run();
  return Step::go_on;
}

// Stores the run of ordinary bytes that follows, as far as the row has
// room, in one copy. Blanks in it do not matter to blank_run, which the
// printing byte before them has just cleared.
void Composer::copy_plain_run() {
  size_t room = static_cast<size_t>(width_ - cs_.current_column);
  size_t available = in_.buffered_size();
  size_t n = room < available ? room : available;
  const char* from = in_.buffered();
  size_t k = 0;
  while (k < n && !kSpecial[static_cast<unsigned char>(from[k])]) ++k;
  std::memcpy(row() + cs_.current_column, from, k);
  cs_.current_column = static_cast<int16_t>(cs_.current_column + k);
  in_.skip(k);
}

}  // namespace

int compose_page(Job& job) {
  job.composer.page_file_name = job.input.current_file_name;
  job.composer.page_layout = layout_of(job.settings);
  return Composer(job).run();
}

}  // namespace tessel
