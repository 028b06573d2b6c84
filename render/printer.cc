#include "render/printer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "render/render_error.h"

namespace tessel::render {
namespace {

constexpr std::int64_t kUnitsPerInch = 7200;
constexpr std::int64_t kHalfInch = kUnitsPerInch / 2;
constexpr std::int64_t kDefaultVmi = kUnitsPerInch * 8 / 48;  // 6 lines an inch
constexpr std::int64_t kDefaultHmi = kUnitsPerInch / 10;      // the printer's own 10 pitch
constexpr std::int64_t kTabColumns = 8;
constexpr int kLargestArgument = 32767;
// A printer's font memory is finite; so is ours.
constexpr std::size_t kFontMemoryLimit = 64u << 20;
// Characters printed over one another pile up without end on one page; a
// page as dense as any real one holds a small part of this.
constexpr std::size_t kMarksPerPage = 1000000;
// Every page costs memory until the end of the file, however empty it is.
constexpr int kMaxPages = 100000;

enum : int { kNul = 0, kBel = 7, kBs = 8, kHt = 9, kLf = 10, kVt = 11, kFf = 12,
             kCr = 13, kSo = 14, kSi = 15 };

std::size_t glyph_bytes(const Glyph& glyph) { return glyph.bits.size() + sizeof(Glyph); }

// A motion index given in 1/per_inch inch, as whole 1/7200 inch, computed
// as the reference interpreter does, ties and all: it sums the fraction's
// digits in single precision (each digit over a growing power of ten), adds
// the integer part in single precision, and then scales and rounds half up
// in double precision. A tie in exact arithmetic thus goes the way its
// float falls: 5.050 lines of 1/48 inch (757.5 units) become 758, while
// 2.110 (316.5) becomes 316.
std::int64_t motion_units(const pcl::Command& command, int per_inch) {
  float fraction = 0;
  double scale = 1;
  std::string_view digits = command.value_text;
  std::string_view::size_type point = digits.find('.');
  if (point != std::string_view::npos)
    for (char digit : digits.substr(point + 1)) {
      scale *= 10;
      fraction = static_cast<float>(fraction + (digit - '0') / scale);
    }
  const auto whole = static_cast<float>(std::min<std::int64_t>(command.whole, kLargestArgument));
  const double value = static_cast<float>(whole + fraction);
  const double units = per_inch == 48 ? value * 7200.0 / 48.0 : value * 60.0;
  return static_cast<std::int64_t>(units + 0.5);
}

// Bytes that print a character and change nothing else.
constexpr bool prints_plainly(int code) { return code > kSi || (code > kNul && code < kBel); }

// Where the run of plain characters that starts at `from` ends.
std::size_t plain_run_end(std::string_view text, std::size_t from) {
  static constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int code = 0; code < 256; ++code) plain[static_cast<std::size_t>(code)] = prints_plainly(code);
    return plain;
  }();
  while (from < text.size() && kPlain[static_cast<unsigned char>(text[from])]) ++from;
  return from;
}

std::int64_t floor_half(std::int64_t value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// The integer argument, or -1 when it is too large to act on.
std::int64_t count_argument(const pcl::Command& command) {
  return command.whole > kLargestArgument ? -1 : command.whole;
}

[[noreturn]] void unsupported(const pcl::Command& command) {
  throw stream_error("unsupported command " + command.name(), command.offset);
}

}  // namespace

Printer::Printer(const Paper& paper, PageSink& sink)
    : paper_(paper),
      sink_(sink),
      page_width_(paper.logical_width * kUnitsPerDot),
      page_height_(paper.height * kUnitsPerDot) {
  reset();
  page_.number = 1;
}

Printer::~Printer() {
  try {
    sink_.settle();
  } catch (...) {
    // The sink stopped on a failure of its own; the error under way is
    // the one reported.
  }
}

void Printer::reset() {
  sink_.settle();
  vmi_ = kDefaultVmi;
  hmi_ = 0;
  hmi_set_ = false;
  left_margin_ = 0;
  right_margin_ = page_width_;
  top_margin_ = kHalfInch;
  text_length_ = page_height_ - top_margin_ - kHalfInch;
  perforation_skip_ = true;
  secondary_ = false;
  last_width_ = kDefaultHmi;
  after_backspace_ = false;
  font_id_ = 0;
  character_code_ = 0;
  selected_id_ = -1;
  for (auto& [id, font] : fonts_) retire_font(font);
  fonts_.clear();
  selected_ = nullptr;
  x_ = left_margin_;
  home_y();
  cursor_moved_ = false;
}

std::int64_t Printer::first_baseline() const { return top_margin_ + 3 * vmi_ / 4; }

void Printer::home_y() { y_ = std::min(first_baseline(), page_height_); }

// Without an HMI command since the font was chosen, the font's pitch
// applies, rounded to whole dots. The secondary font is always the
// printer's own 10-pitch font.
std::int64_t Printer::hmi() const {
  if (hmi_set_) return hmi_;
  if (secondary_ || !selected_ || selected_->spacing != 0) return kDefaultHmi;
  std::int64_t pitch = selected_->pitch_quarter_dots * kUnitsPerDot / 4;
  return (pitch + kUnitsPerDot / 2) / kUnitsPerDot * kUnitsPerDot;
}

// Choosing a font drops any HMI sent before, even the same font again.
void Printer::choose_font(bool secondary) {
  secondary_ = secondary;
  hmi_set_ = false;
}

void Printer::find_selected() {
  auto font = fonts_.find(selected_id_);
  selected_ = font == fonts_.end() ? nullptr : font->second.get();
}

void Printer::set_x(std::int64_t x, bool use_margins) {
  if (use_margins) {
    if (x_ >= left_margin_ && x < left_margin_) x = left_margin_;
    else if (x_ <= right_margin_ && x > right_margin_) x = right_margin_;
  }
  x_ = std::clamp<std::int64_t>(x, 0, page_width_);
}

void Printer::end_page(std::uint64_t offset) {
  if (page_.number > kMaxPages)
    throw stream_error("more than " + std::to_string(kMaxPages) + " pages", offset);
  sink_.page(page_);
  page_.marks.clear();
  characters_ = 0;
  ++page_.number;
  marked_ = false;
  if (!retired_glyphs_.empty() || !retired_fonts_.empty()) sink_.settle();
  for (const auto& glyph : retired_glyphs_) font_bytes_ -= glyph_bytes(*glyph);
  font_bytes_ -= retired_fonts_.size() * sizeof(SoftFont);
  retired_glyphs_.clear();
  retired_fonts_.clear();
}

void Printer::finish(std::uint64_t end_offset) {
  if (marked_) end_page(end_offset);
  sink_.finish();
}

// With perforation skip off a line feed past the bottom of the page starts
// the next page at its first line; with it on, past the text length.
void Printer::line_feed(std::uint64_t offset) {
  cursor_moved_ = true;
  std::int64_t y = y_ + vmi_;
  std::int64_t bottom = perforation_skip_ ? top_margin_ + text_length_ : page_height_;
  if (y <= bottom) {
    y_ = y;
    return;
  }
  end_page(offset);
  y_ = perforation_skip_ ? first_baseline() : 3 * vmi_ / 4;
}

void Printer::text(std::string_view text, std::uint64_t offset) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    int code = static_cast<unsigned char>(text[i]);
    if (prints_plainly(code) && selected_ && !after_backspace_) {
      const std::size_t end = print_run(text, i);
      if (end > i) {
        i = end - 1;
        continue;
      }
    }
    switch (code) {
      case kCr:
        set_x(left_margin_, false);
        cursor_moved_ = true;
        break;
      case kLf:
        line_feed(offset + i);
        break;
      case kFf:
        end_page(offset + i);
        home_y();
        cursor_moved_ = true;
        break;
      case kBs:
        set_x(x_ - last_width_, true);
        after_backspace_ = true;
        cursor_moved_ = true;
        break;
      case kHt: {
        std::int64_t stop = hmi() * kTabColumns;
        if (stop <= 0) break;
        std::int64_t from = std::max<std::int64_t>(x_ - left_margin_, 0);
        set_x(left_margin_ + (from / stop + 1) * stop, true);
        cursor_moved_ = true;
        break;
      }
      case kSo:
      case kSi:
        choose_font(code == kSo);
        break;
      case kNul:
      case kBel:
      case kVt:
        print_character(code, false, offset + i);
        break;
      default:
        print_character(code, true, offset + i);
    }
  }
}

// Prints the run of plain characters that starts at `from`, with a font
// selected and no back space before it, and returns where the run ends:
// print_character for each in turn, with what stays the same along the run
// worked out once. The characters from the one that reaches the right
// margin, or the logical page's right edge, on are dropped. Each character
// adds a mark at most, so the run stops short of the page's limit; at the
// limit `from` is returned, for print_character to refuse the character.
std::size_t Printer::print_run(std::string_view text, std::size_t from) {
  std::vector<Mark>& marks = page_.marks;
  const std::size_t room = kMarksPerPage - characters_;
  const std::size_t end = plain_run_end(text.substr(0, std::min(text.size(), from + room)), from);
  if (end == from) return from;
  const std::int64_t width = hmi();
  last_width_ = width;
  const std::int64_t stop = x_ <= right_margin_ ? right_margin_ : page_width_;
  std::size_t printed = x_ < stop ? end - from : 0;
  if (width > 0)
    printed = std::min<std::size_t>(printed, static_cast<std::size_t>((stop - x_ + width - 1) / width));
  if (printed == 0) return end;
  marked_ = true;
  if (!secondary_) {
    const std::size_t first = marks.size();
    marks.resize(first + printed);
    Mark* mark = marks.data() + first;
    const SoftFont* font = selected_;
    const int y = static_cast<int>(y_);
    std::int64_t x = paper_.logical_left * kUnitsPerDot + x_;
    // A space that draws nothing, and whether the last mark stands for it.
    const Glyph* space = font->glyphs[' '].get();
    const Glyph* blank = width > 0 && space && !space->has_ink ? space : nullptr;
    bool after_blank = false;
    std::size_t drawn = 0;
    for (std::size_t i = from; i < from + printed; ++i, x += width) {
      const Glyph* glyph = font->glyphs[static_cast<unsigned char>(text[i])].get();
      if (!glyph) {
        after_blank = false;
        continue;
      }
      ++drawn;
      if (glyph == blank && after_blank) {
        ++mark[-1].count;
        continue;
      }
      after_blank = glyph == blank;
      *mark++ = Mark{static_cast<int>(x), y, static_cast<int>(width), 1, glyph, font};
    }
    characters_ += drawn;
    marks.resize(static_cast<std::size_t>(mark - marks.data()));
  }
  x_ = std::min(x_ + static_cast<std::int64_t>(printed) * width, stop);
  return end;
}

// End-of-line wrap is off: a character at the right margin, or at the
// logical page's right edge, is dropped. The character after a back space
// is centred on the one before it, and the cursor then returns to where it
// was before the back space. A code that prints nothing has width 0, and
// still counts as the last character for the next back space.
void Printer::print_character(int code, bool prints, std::uint64_t offset) {
  if (prints && !selected_) throw stream_error("text with no downloaded font selected", offset);
  const std::int64_t width = prints ? hmi() : 0;
  const bool overstrike = after_backspace_;
  const std::int64_t back = last_width_;
  after_backspace_ = false;
  last_width_ = width;
  bool use_right_margin = x_ <= right_margin_;
  if (!overstrike && ((use_right_margin && x_ == right_margin_) || x_ >= page_width_)) return;
  if (prints) {
    // Half a unit left over from centring never moves a glyph to another
    // dot, so the floor of the half serves.
    draw_glyph(code, overstrike ? x_ + floor_half(back - width) : x_, width, offset);
  }
  x_ += overstrike ? back : width;
  if (use_right_margin && x_ > right_margin_) x_ = right_margin_;
  x_ = std::min(x_, page_width_);
}

void Printer::draw_glyph(int code, std::int64_t x, std::int64_t width, std::uint64_t offset) {
  marked_ = true;
  const Glyph* glyph = selected_->glyphs[static_cast<std::size_t>(code)].get();
  if (!glyph || secondary_) return;
  if (characters_ == kMarksPerPage)
    throw stream_error("a page of more than " + std::to_string(kMarksPerPage) + " characters",
                       offset);
  ++characters_;
  page_.marks.push_back(Mark{static_cast<int>(paper_.logical_left * kUnitsPerDot + x),
                             static_cast<int>(y_), static_cast<int>(width), 1, glyph, selected_});
}

void Printer::command(const pcl::Command& c) {
  switch (c.parameterized) {
    case 0:
      if (c.final == 'E') {
        if (marked_) end_page(c.offset);
        reset();
      } else if (c.final == '9') {
        left_margin_ = 0;
        right_margin_ = page_width_;
      } else {
        unsupported(c);
      }
      return;
    case '*':
      if (c.group == 'c' && c.final == 'D') {
        if (count_argument(c) >= 0) font_id_ = static_cast<int>(c.whole);
      } else if (c.group == 'c' && c.final == 'E') {
        character_code_ = static_cast<int>(std::min<std::int64_t>(c.whole, 65535));
      } else {
        unsupported(c);
      }
      return;
    case ')':
      if (c.group == 's' && c.final == 'W') download_header(c);
      else unsupported(c);
      return;
    case '(':
      if (c.group == 's' && c.final == 'W') download_character(c);
      else if (c.group == 0 && c.final == 'X') select_font(c);
      else unsupported(c);
      return;
    case '&':
      if (c.group == 'l' && c.final == 'C') {
        set_vmi(c);
      } else if (c.group == 'l' && c.final == 'E') {
        set_top_margin(c);
      } else if (c.group == 'l' && c.final == 'A') {
        // The page size: the paper was chosen before drawing began.
      } else if (c.group == 'l' && c.final == 'L') {
        if (c.whole <= 1) perforation_skip_ = c.whole == 1;
      } else if (c.group == 'k' && c.final == 'H') {
        hmi_ = motion_units(c, 120);
        hmi_set_ = true;
      } else if (c.group == 'a' && c.final == 'L') {
        set_left_margin(c);
      } else if (c.group == 'a' && c.final == 'M') {
        set_right_margin(c);
      } else {
        unsupported(c);
      }
      return;
    default:
      unsupported(c);
  }
}

void Printer::take_font_memory(std::size_t bytes, std::uint64_t offset) {
  font_bytes_ += bytes;
  if (font_bytes_ > kFontMemoryLimit)
    throw stream_error("soft fonts larger than " + std::to_string(kFontMemoryLimit >> 20) + " MB",
                       offset);
}

// A glyph or font that leaves the store stays alive while the open page
// may point to it.
void Printer::retire(const std::shared_ptr<const Glyph>& glyph) {
  if (!glyph) return;
  // Until the page ends, a retired glyph still counts against the limit.
  if (page_.marks.empty()) font_bytes_ -= glyph_bytes(*glyph);
  else retired_glyphs_.push_back(glyph);
}

void Printer::retire_font(const std::shared_ptr<SoftFont>& font) {
  if (page_.marks.empty()) font_bytes_ -= sizeof(SoftFont);
  else retired_fonts_.push_back(font);
  for (const auto& glyph : font->glyphs) retire(glyph);
}

// A font or glyph downloaded again replaces one that pages handed on may
// still be drawing, so they are done first.
void Printer::download_header(const pcl::Command& c) {
  auto font = parse_font_header(c.data, c);
  sink_.settle();
  // A header holds a table of its characters, so it counts too.
  take_font_memory(sizeof(SoftFont), c.offset);
  auto old = fonts_.find(font_id_);
  if (old != fonts_.end()) retire_font(old->second);
  fonts_[font_id_] = std::move(font);
  find_selected();
}

// Characters for a font that was never downloaded, or codes a font cannot
// hold, are passed over as a printer does.
void Printer::download_character(const pcl::Command& c) {
  auto font = fonts_.find(font_id_);
  if (font == fonts_.end() || character_code_ > 255) return;
  auto glyph = parse_character(c.data, character_code_, c);
  sink_.settle();
  take_font_memory(glyph_bytes(*glyph), c.offset);
  auto& slot = font->second->glyphs[static_cast<std::size_t>(character_code_)];
  retire(slot);
  slot = std::move(glyph);
}

// An ID with no font behind it leaves the selection, and the HMI, as they
// were.
void Printer::select_font(const pcl::Command& c) {
  std::int64_t id = count_argument(c);
  if (id >= 0 && fonts_.count(static_cast<int>(id))) {
    selected_id_ = static_cast<int>(id);
    if (!secondary_) choose_font(false);
  }
  find_selected();
}

// A VMI taller than the page is ignored. With the cursor still at its home
// position, the home position follows the new VMI.
void Printer::set_vmi(const pcl::Command& c) {
  bool at_home = x_ == left_margin_ && y_ == first_baseline();
  std::int64_t vmi = motion_units(c, 48);
  if (vmi <= page_height_) vmi_ = vmi;
  if (at_home) {
    set_x(left_margin_, false);
    home_y();
  }
}

void Printer::set_top_margin(const pcl::Command& c) {
  std::int64_t lines = count_argument(c);
  if (lines < 0 || vmi_ == 0 || lines * vmi_ > page_height_) return;
  top_margin_ = lines * vmi_;
  std::int64_t rest = page_height_ - top_margin_;
  text_length_ = rest > kHalfInch ? rest - kHalfInch : rest;
  if (!marked_ && !cursor_moved_) home_y();
}

// Margins are given in columns of the HMI in force.
void Printer::set_left_margin(const pcl::Command& c) {
  std::int64_t column = count_argument(c);
  if (column < 0) return;
  std::int64_t margin = column * hmi();
  if (margin >= right_margin_) return;
  left_margin_ = margin;
  if (x_ < margin) set_x(margin, false);
}

void Printer::set_right_margin(const pcl::Command& c) {
  std::int64_t column = count_argument(c);
  if (column < 0) return;
  std::int64_t margin = std::min((column + 1) * hmi(), page_width_);
  if (margin <= left_margin_) return;
  right_margin_ = margin;
  if (x_ > margin) set_x(margin, false);
}

}  // namespace tessel::render
