#include "page/compose.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "page/control_bytes.h"
#include "page/source_pages.h"

namespace tessel {
namespace {

enum : int { kNul = 0, kBel = 7, kTab = 9, kLf = 10, kVt = 11, kFf = 12, kCr = 13,
             kShiftOut = 14, kShiftIn = 15, kEsc = 27, kBlank = 32 };

// A byte that would not print in its cell: ESC starts a command, shift out
// and shift in switch the printer to another font for the rest of the job,
// and NUL, BEL and VT have no glyph and move nothing, so the rest of the
// row would stand a cell to the left (and a NUL would end the row where it
// is stored). Each stands in its row as ESCAPE_MARK.
char stored_control_byte(char byte) {
  switch (byte) {
    case kEsc: case kShiftOut: case kShiftIn: case kNul: case kBel: case kVt:
      return static_cast<char>(ESCAPE_MARK);
    default: return byte;
  }
}

// Copies the bytes at from to to, up to the first control byte among the
// first n, and returns how many it copied. Moves whole blocks while room,
// the bytes writable at to, allows: what a block puts past the copied
// bytes lies beyond the row's text, which the row's terminator ends. Reads
// up to 64 bytes past from, and up to kScanBlock - 1 past from + n.
size_t copy_until_control_byte(char* to, size_t room, const char* from, size_t n) {
  size_t k = 0;
  // Most runs of text end within 64 bytes: when the row has room for that
  // many, one fixed step takes them without a loop whose end is hard to
  // predict.
  constexpr size_t kStep = 4 * kScanBlock;
  if (room >= kStep) {
    uint64_t control = control_bytes_in_4_blocks(from);
    std::memcpy(to, from, kStep);
    if (control != 0) return std::min(static_cast<size_t>(std::countr_zero(control)), n);
    k = kStep;
  }
  while (k < n && room - k >= kScanBlock) {
    uint32_t control = control_bytes_in_block(from + k);
    std::memcpy(to + k, from + k, kScanBlock);
    if (control != 0) return std::min(k + static_cast<size_t>(std::countr_zero(control)), n);
    k += kScanBlock;
  }
  if (k >= n) return n;
  for (; k < n && !is_control_byte(from[k]); ++k) to[k] = from[k];
  return k;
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

bool holds_printing_byte(const char* from, size_t n) {
  return !std::all_of(from, from + n, is_blank_or_tab);
}

// Blanks for a run of tabs at to: a fixed move when the row has room for
// it, as for the few tabs that indent a line; what lands past the last
// tab stop lies beyond the row's text.
void store_tab_run_blanks(char* to, int column, int count) {
  constexpr int kSpan = 32;
  if (count <= kSpan && column + kSpan <= ROW_BYTES)
    std::memcpy(to + column, "                                ", kSpan);
  else
    std::memset(to + column, ' ', static_cast<size_t>(count));
}

// A block copy of plain text reads up to four scan blocks past where it
// starts, and the input keeps that much readable past its bytes.
static_assert(InputStream::kScanSlack >= 4 * kScanBlock);
// A tab's blanks and a run of tabs' blanks go in one move where the row
// has room for them.
static_assert(TAB_WIDTH <= ROW_BYTES);

class Composer {
 public:
  Composer(ComposerState& cs, const Settings& s, const PageLines& lines, InputSequence& input,
           FileSwitch& files)
      : s_(s),
        lines_(lines),
        cs_(cs),
        input_(input),
        in_(input.input_stream),
        files_(files),
        width_(cs_.page_layout.column_width),
        last_row_(2 * lines_.per_page - 1) {}

  PageEnd run();

 private:
  enum class Step { go_on, page_full, next_file, input_done, stopped };

  char* row() { return cs_.page.rows[cs_.current_row]; }
  // Ends the row's text where the next byte would go, and notes how long
  // it is.
  void terminate_row() {
    row()[cs_.current_column] = '\0';
    cs_.page.text_length[cs_.current_row] = static_cast<uint8_t>(cs_.current_column);
  }
  void begin_row() { cs_.current_column = 0; }
  // Moves to column 0 of the next row; page_full after the last row.
  Step end_row() {
    ++cs_.current_row;
    begin_row();
    return cs_.current_row > last_row_ ? Step::page_full : Step::go_on;
  }
  // Stores a byte at the current column, which the caller knows has room.
  void store(char byte) { row()[cs_.current_column++] = byte; }
  bool page_untouched() const {
    return cs_.current_row == 0 && cs_.current_column == 0;
  }
  // A blank run ends with any printing byte among the n bytes at from.
  // Text mostly ends in one, so the last byte is looked at first.
  void note_text(const char* from, size_t n) {
    if (blank_run_ == 0 || n == 0) return;
    if (!is_blank_or_tab(from[n - 1]) || holds_printing_byte(from, n - 1)) blank_run_ = 0;
  }

  Step treat(int byte);
  Step end_of_input();
  void take_layout_of_new_file(const Layout& layout);
  Step tab();
  Step line_end();
  Step form_feed();
  Step blank();
  Step printing(char byte);
  Step take_text();
  size_t take_tabs(const char* at, size_t available, char* to, int& column);
  // A truncated line's plain bytes past the row's end are dropped up to
  // the next control byte; note_text() still sees them for the blank run.
  bool drops_rest_of_line(char byte, int column) const {
    return column == width_ && s_.truncate_lines != 0 && !is_control_byte(byte);
  }
  bool store_control_byte(char byte, char* to, int& column);

  const Settings& s_;
  const PageLines lines_;
  ComposerState& cs_;
  InputSequence& input_;
  InputStream& in_;
  FileSwitch& files_;
  // The width rows wrap at: the page's, which a file that begins on an
  // untouched page replaces with its own.
  int width_;
  const int last_row_;
  uint16_t blank_run_ = 0;
};

PageEnd Composer::run() {
  for (int r = 0; r <= last_row_; ++r) cs_.page.rows[r][0] = '\0';
  std::fill_n(cs_.page.text_length, last_row_ + 1, uint8_t{0});
  cs_.current_row = 0;
  begin_row();
  cs_.page_is_spare = false;
  if (cs_.pending_delimiter != 0) {
    write_delimiter_line(cs_, 0, cs_.pending_delimiter);
    cs_.pending_delimiter = 0;
    cs_.current_row = 1;
  }
  for (;;) {
    int byte = in_.get();
    if (byte != kFf) cs_.source_page_just_ended = false;
    switch (treat(byte)) {
      case Step::go_on: break;
      case Step::page_full: cs_.last_page_full = true; return PageEnd::more_input;
      case Step::next_file: cs_.last_page_full = false; return PageEnd::more_input;
      case Step::input_done: cs_.last_page_full = false; return PageEnd::input_done;
      case Step::stopped: return PageEnd::stopped;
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
    default: return printing(stored_control_byte(static_cast<char>(byte)));
  }
}

Composer::Step Composer::end_of_input() {
  terminate_row();
  bool nothing_yet = page_untouched() && cs_.last_page_full;
  NextFile next = files_.open_next_file();
  switch (next.kind) {
    case NextFile::opened: break;
    case NextFile::none: cs_.page_is_spare = nothing_yet; return Step::input_done;
    case NextFile::stop: return Step::stopped;
  }
  if (s_.append_files != 0) {
    // No text of the last file is on this page: the new one's is the first.
    if (nothing_yet) take_layout_of_new_file(next.layout);
    return end_row();
  }
  if (nothing_yet) {
    // The last file ended exactly at the end of the previous page; the new
    // file starts here rather than after a page without text.
    cs_.page_file_name = input_.footer_name;
    take_layout_of_new_file(next.layout);
    return Step::go_on;
  }
  return Step::next_file;
}

// The new file was measured after this page was begun; its lines wrap at
// its own width, and the page prints with its layout.
void Composer::take_layout_of_new_file(const Layout& layout) {
  cs_.page_layout = layout;
  width_ = layout.column_width;
}

Composer::Step Composer::tab() {
  int c = cs_.current_column;
  int stop = tab_stop(c);
  int end = stop < width_ ? stop : width_;
  store_tab_blanks(row(), c, end - c);
  cs_.current_column = static_cast<int16_t>(end);
  if (stop < width_) return take_text();
  terminate_row();
  return end_row();
}

Composer::Step Composer::line_end() {
  terminate_row();
  if (++cs_.source_line_count >= SOURCE_PAGE_LINES) {
    cs_.source_page_just_ended = true;
    if (end_source_page(cs_, s_, lines_.per_page) == SourcePageEnd::row_ended) return end_row();
  }
  uint16_t before = blank_run_++;
  if (before > static_cast<uint16_t>(lines_.max_blank)) {
    begin_row();  // the line is dropped; the row is used again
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
  end_source_page(cs_, s_, lines_.per_page);
  return end_row();
}

Composer::Step Composer::blank() {
  if (cs_.current_column < width_) {
    store(' ');
    return take_text();
  }
  if (s_.truncate_lines != 0) return Step::go_on;
  terminate_row();
  return end_row();
}

Composer::Step Composer::printing(char byte) {
  blank_run_ = 0;
  if (cs_.current_column < width_) {
    store(byte);
    return take_text();
  }
  if (s_.truncate_lines != 0) return Step::go_on;
  terminate_row();
  if (cs_.current_row == last_row_) {
    in_.unget();  // the byte begins the next page
    return end_row();
  }
  end_row();
  store(byte);
  return take_text();
}

// Takes the text that follows for as long as it only has to be stored:
// plain bytes while the row has room, tabs whose blanks end before the row
// does, ESC and the other control bytes, and line ends. Stops short of a
// CR, a form feed, a tab that reaches the row's end or a byte the row has
// no room for, and leaves it to treat(). The row and column are kept at
// hand here and handed back to the composer's state for a line end.
Composer::Step Composer::take_text() {
  const char* const start = in_.buffered();
  const char* const end = start + in_.buffered_size();
  const char* at = start;
  const char* line = start;  // where the line being taken began, for the blank run
  Step step = Step::go_on;
  char* to = row();
  int column = cs_.current_column;
  while (at != end) {
    if (*at == kTab) {
      size_t tabs = take_tabs(at, static_cast<size_t>(end - at), to, column);
      if (tabs == 0) break;
      at += tabs;
    }
    size_t room = static_cast<size_t>(width_ - column);
    size_t plain = copy_until_control_byte(to + column, static_cast<size_t>(ROW_BYTES - column),
                                           at, std::min(room, static_cast<size_t>(end - at)));
    at += plain;
    column += static_cast<int>(plain);
    if (at == end) break;
    if (*at == kLf) {
      note_text(line, static_cast<size_t>(at - line));
      line = ++at;
      cs_.current_column = static_cast<int16_t>(column);
      step = line_end();
      column = cs_.current_column;
      // A form feed right after the 66th line is treat()'s to judge.
      if (step != Step::go_on || cs_.source_page_just_ended) break;
      to = row();
    } else if (*at == kTab) {
      continue;
    } else if (store_control_byte(*at, to, column)) {
      ++at;
    } else if (drops_rest_of_line(*at, column)) {
      at += find_control_byte(at, static_cast<size_t>(end - at));
    } else {
      break;
    }
  }
  cs_.current_column = static_cast<int16_t>(column);
  note_text(line, static_cast<size_t>(at - line));
  in_.skip(static_cast<size_t>(at - start));
  return step;
}

// Takes the run of tabs at `at` in one step, as far as their blanks end
// before the row does; returns how many it took, 0 when the first tab
// reaches the row's end and is treat()'s.
size_t Composer::take_tabs(const char* at, size_t available, char* to, int& column) {
  size_t run = static_cast<size_t>(std::countr_one(bytes_equal_in_block(at, kTab)));
  int first_stop_base = column & ~(TAB_WIDTH - 1);
  // Each tab moves the column to the next multiple of TAB_WIDTH.
  size_t fitting = static_cast<size_t>((width_ - 1 - first_stop_base) / TAB_WIDTH);
  size_t count = std::min({run, available, fitting});
  if (count == 0) return 0;
  int stop = first_stop_base + TAB_WIDTH * static_cast<int>(count);
  store_tab_run_blanks(to, column, stop - column);
  column = stop;
  return count;
}

// Stores a control byte other than TAB and LF that stopped a run of plain
// text, when that is all it needs, and moves column past it; false leaves
// it to treat(). So, too, a plain byte that finds the row full.
bool Composer::store_control_byte(char byte, char* to, int& column) {
  if (byte == kCr || byte == kFf || column == width_) return false;
  to[column++] = stored_control_byte(byte);
  return true;
}

}  // namespace

PageEnd compose_page(ComposerState& cs, const Settings& settings, const PageLines& lines,
                     const Layout& layout, InputSequence& input, FileSwitch& files) {
  cs.page_file_name = input.footer_name;
  cs.page_layout = layout;
  return Composer(cs, settings, lines, input, files).run();
}

}  // namespace tessel
