#include "render/pdf_writer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "render/text_builder.h"


namespace tessel::render {
namespace {

// A side of the page in points. Where the dots make no whole number of
// points (A4 is 3507 dots, 841.68 pt), it is written a thousandth of a
// point short: the exact figure scaled back to 300 dpi comes out a hair
// over the whole dots in floating point, and a rasteriser that rounds the
// page up (pdftoppm) would add a row.
std::string points(int dots) {
  const int thousandths = dots * 240;
  std::string text;
  if (thousandths % 1000 == 0) {
    append_integer(text, thousandths / 1000);
    return text;
  }
  char number[24];
  std::snprintf(number, sizeof number, "%d.%03d", (thousandths - 1) / 1000, (thousandths - 1) % 1000);
  return number;
}

// The width of a row's last glyph, which takes the pen nowhere; text
// extraction (see PdfFonts::face) sees a line end where it does. Where the
// font's faces cannot part the columns by size alone, a left row that
// comes within two cells of the right column ends a dot into its last
// glyph, so that the columns stand two cells apart however full the row.
// The footer's reaches a cell into the right column, where it may (see
// footer_reaches), so that the footer is read below both columns rather
// than beside the left one.
int row_end_width(PdfFonts::Face face, int x, int pitch, int width, int right_column_x,
                  int least_pitch, bool footer_reaches) {
  if (right_column_x == INT_MAX) return width;
  if (face == PdfFonts::Face::left && right_column_x - x < 3 * pitch &&
      !PdfFonts::faces_far_apart(pitch, least_pitch))
    return kUnitsPerDot;
  if (face == PdfFonts::Face::footer && footer_reaches && x + width < right_column_x + pitch)
    return right_column_x + pitch - x;
  return width;
}

// Whether the footer may reach into the right column. poppler widens a
// block of the left column with no right-column text beside it to the
// width of a line below it, and would then read that block after the right
// column. So where the right column ends higher than the left (the last
// page of a job), the footer reaches only if the left column's lines below
// the right column's end join the block beside it: text extraction joins
// lines one below the other, without a line left empty between them, in
// the left face. Otherwise the footer is read before the right column,
// which takes no line of the text out of its order.
bool footer_reaches(const ReadingOrder& reading) {
  int right = INT_MIN;  // the right column's lowest baseline with ink
  std::vector<int> left;  // the left column's baselines with ink, top down
  for (std::size_t line = 0; line < reading.lines.size(); ++line) {
    const std::size_t row = reading.lines[line];
    if (reading.drawn[line] == row || row >= reading.footer) continue;
    if (row < reading.right)
      left.push_back(reading.marks[row]->y);
    else
      right = std::max(right, reading.marks[row]->y);
  }
  if (left.empty() || right >= left.back()) return true;
  const int cell = to_dot(reading.marks.front()->advance) * kUnitsPerDot;
  if (!PdfFonts::left_lines_join(cell, reading.least_pitch, reading.greatest_pitch)) return false;
  const auto below = std::upper_bound(left.begin(), left.end(), right);
  if (below == left.begin()) return false;
  for (auto y = below; y != left.end(); ++y)
    if (y[0] - y[-1] > reading.least_pitch + reading.least_pitch / 2) return false;
  return true;
}

// The most blanks one code stands for: a tab's worth, so that a few codes
// cover the widest indentation.
constexpr int kMostBlanks = 8;

bool is_blank(const Mark& mark) { return !mark.glyph->has_ink && mark.glyph->code == ' '; }

int dot_x(const Mark& mark) { return to_dot(mark.x) * kUnitsPerDot; }

// The dot of the last blank a mark stands for.
int last_dot_x(const Mark& mark) {
  return to_dot(mark.x + (mark.count - 1) * mark.advance) * kUnitsPerDot;
}

// The blanks from a line's mark on: the marks of the same blank glyph that
// follow each other a pitch apart (give or take `slack`); the blanks a mark
// stands for are a pitch apart. Whether the line's next mark follows them
// so, or stands apart.
struct BlankRun {
  std::size_t end = 0;  // the mark after them
  int blanks = 0;
  bool followed = false;
};

BlankRun blank_run(const std::vector<const Mark*>& order, std::size_t first, std::size_t drawn,
                   int pitch, int slack) {
  const Mark& blank = *order[first];
  const auto follows = [&](std::size_t i) {
    return std::abs(dot_x(*order[i]) - last_dot_x(*order[i - 1]) - pitch) <= slack;
  };
  BlankRun run{first + 1, blank.count, false};
  while (run.end < drawn && order[run.end]->glyph == blank.glyph &&
         order[run.end]->advance == blank.advance && follows(run.end))
    run.blanks += order[run.end++]->count;
  run.followed = run.end < drawn && follows(run.end);
  return run;
}

// Goes over the blanks of a run, a few at a time.
struct BlankCursor {
  BlankCursor(const std::vector<const Mark*>& marks, std::size_t first)
      : order(marks), mark(first) {}
  // On by `count` blanks.
  void advance(int count) {
    blank += count;
    while (blank - before >= order[mark]->count) before += order[mark++]->count;
  }
  // The dot of the blank reached, which must be one of the run's.
  int dot_x() const {
    const Mark& m = *order[mark];
    return to_dot(m.x + (blank - before) * m.advance) * kUnitsPerDot;
  }
  const std::vector<const Mark*>& order;
  std::size_t mark;
  int blank = 0;   // blanks gone over
  int before = 0;  // blanks in the marks before `mark`
};

}  // namespace

PdfWriter::PdfWriter(ByteWriter& out, const Paper& paper, DocumentInfo info)
    : paper_(paper),
      info_(std::move(info)),
      document_(out),
      fonts_(document_),
      pages_([this](Drawn& drawn) { write_page(drawn); }) {}

// Each row of a column, or the footer, without its trailing blanks; a row
// of nothing but blanks draws nothing. Every glyph with ink stands on its
// printer dot, and a code's width takes the pen to the next glyph, except
// after a word's last letter, which is as wide as the pitch in whole dots:
// the blank after it, which draws nothing, goes where the pen is and takes
// up the printer's rounding, and the letter keeps its own code.
std::string PdfWriter::content(const ReadingOrder& reading) {
  // How far a blank may be from its dot, or a glyph's width from the pitch,
  // for the text to stay one run: a dot of rounding on either side.
  constexpr int kSlack = 2 * kUnitsPerDot;
  TextBuilder text;
  text.reserve(reading.marks.size());
  const std::vector<const Mark*>& order = reading.marks;
  // The right column's leftmost dot: that of its leftmost mark.
  const int right_column_x =
      reading.right_x == INT_MAX ? INT_MAX : to_dot(reading.right_x) * kUnitsPerDot;
  const bool footer_may_reach = footer_reaches(reading);
  // The codes found last for the soft font asked for last, looked up here
  // without a call; asked for again after each call, which may search.
  const SoftFont* recents_for = nullptr;
  PdfFonts::Recents recents;
  const auto asked = [&](const Mark& mark, PdfGlyph glyph) {
    recents = fonts_.recents(*mark.font);
    recents_for = mark.font;
    return glyph;
  };
  const auto code_for = [&](const Mark& mark, int width) {
    if (mark.font == recents_for)
      if (const int code = recents.code(*mark.glyph, width); code >= 0)
        return PdfGlyph{recents.font, code};
    return asked(mark, fonts_.glyph(*mark.font, *mark.glyph, width, mark.advance));
  };
  for (std::size_t line = 0; line < reading.lines.size(); ++line) {
    const std::size_t row = reading.lines[line];
    const std::size_t drawn = reading.drawn[line];
    // Each column and the footer draw with their own face of each font,
    // which text extraction sees at its own size (see PdfFonts::face).
    const PdfFonts::Face column_face = row < reading.right    ? PdfFonts::Face::left
                                       : row < reading.footer ? PdfFonts::Face::right
                                                              : PdfFonts::Face::footer;
    const int y = (paper_.height - to_dot(order[row]->y)) * kUnitsPerDot;
    int pen = INT_MIN;
    int font = -1, face = -1, size = 0;  // the PDF font of the glyph before
    int advance = -1, pitch = 0;         // its advance, and that in whole dots
    const auto use_font = [&](const PdfGlyph& glyph) {
      if (glyph.font == font) return;
      font = glyph.font;
      fonts_.used_at_pitch(font, reading.least_pitch, reading.greatest_pitch);
      face = fonts_.face(font, column_face);
      size = fonts_.size(font);
    };
    // On the dot the printer puts it, so that its rectangles fall on whole
    // pixels at 300 dpi.
    int next_x = drawn > row ? dot_x(*order[row]) : 0;
    for (std::size_t i = row; i < drawn; ++i) {
      const Mark& mark = *order[i];
      // Most marks are letters followed by letters, which take the code
      // that reaches the next one's dot, or the pitch where that stands
      // apart: found here without the cases below, where it is at hand.
      if (i + 1 < drawn && mark.glyph->has_ink && order[i + 1]->glyph->has_ink &&
          mark.advance == advance && mark.font == recents_for) {
        const int x = next_x;
        const int to_next = dot_x(*order[i + 1]) - x;
        const int width = std::abs(to_next - pitch) <= kSlack ? to_next : pitch;
        if (const int code = recents.code(*mark.glyph, width); code >= 0 && recents.font == font) {
          text.add({face, code}, size, x, y, width);
          pen = x + width;
          next_x = x + to_next;
          continue;
        }
      }
      const bool ink = mark.glyph->has_ink;
      int x = next_x;
      const bool last = i + 1 == drawn;
      if (!last) next_x = dot_x(*order[i + 1]);
      if (!ink && pen != INT_MIN && std::abs(pen - x) <= kSlack) x = pen;
      if (mark.advance != advance) {
        advance = mark.advance;
        pitch = to_dot(advance) * kUnitsPerDot;
      }
      if (is_blank(mark) && (mark.count > 1 || (!last && is_blank(*order[i + 1])))) {
        const BlankRun run = blank_run(order, i, drawn, pitch, kSlack);
        if (run.blanks >= 2) {
          // Up to kMostBlanks of them a code, the last to the mark after
          // them, or a pitch on where that stands apart.
          for (BlankCursor at(order, i); at.blank < run.blanks;) {
            int count = std::min(kMostBlanks, run.blanks - at.blank);
            if (run.blanks - at.blank - count == 1) --count;  // no lone blank after
            at.advance(count);
            const int to = at.blank < run.blanks ? at.dot_x()
                           : run.followed        ? dot_x(*order[run.end])
                                                 : last_dot_x(*order[run.end - 1]) + pitch;
            const PdfGlyph glyph =
                asked(mark, fonts_.blanks(*mark.font, *mark.glyph, count, to - x, mark.advance));
            use_font(glyph);
            text.add({face, glyph.code}, size, x, y, to - x);
            pen = x = to;
          }
          i = run.end - 1;
          if (run.end < drawn) next_x = dot_x(*order[run.end]);
          continue;
        }
      }
      int width = pitch;
      if (!last && (order[i + 1]->glyph->has_ink || !ink)) {
        const int to_next = next_x - x;
        if (std::abs(to_next - pitch) <= kSlack) width = to_next;
      }
      if (last)
        width = row_end_width(column_face, x, pitch, width, right_column_x, reading.least_pitch,
                              footer_may_reach);
      const PdfGlyph glyph =
          last && mark.glyph->code == '-'
              ? asked(mark, fonts_.row_end_hyphen(*mark.font, *mark.glyph, width, mark.advance))
              : code_for(mark, width);
      use_font(glyph);
      text.add({face, glyph.code}, size, x, y, width);
      pen = x + width;
    }
  }
  char matrix[48];
  std::snprintf(matrix, sizeof matrix, "0.01 0 0 0.01 %g %g cm\n", kOriginShift / 100,
                -kOriginShift / 100);
  std::string content = matrix;
  text.write(content, fonts_used_);
  return content;
}

void PdfWriter::page(Page& page) {
  pages_.submit([&](Drawn& drawn) {
    drawn.page.number = page.number;
    std::swap(drawn.page.marks, page.marks);
    drawn.order = reading_order(drawn.page, paper_);
  });
}

// Every page takes its paper and its fonts from the page tree, so a page
// object names only its contents.
void PdfWriter::write_page(const Drawn& drawn) {
  int contents = document_.reserve();
  document_.stream(contents, "", content(drawn.order), true);
  int object = document_.reserve();
  document_.object(object, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(contents) +
                               " 0 R >>");
  page_objects_.push_back(object);
}

void PdfWriter::finish() {
  pages_.finish();
  fonts_.finish();
  std::string resources = "<< /Font << ";
  for (int font : fonts_used_)
    resources += "/F" + std::to_string(font) + ' ' + std::to_string(fonts_.object(font)) + " 0 R ";
  resources += ">> >>";
  const int resources_object = document_.reserve();
  document_.object(resources_object, resources);
  std::string kids;
  for (int object : page_objects_) kids += std::to_string(object) + " 0 R ";
  document_.object(PdfDocument::kPages,
                   "<< /Type /Pages /Kids [" + kids + "] /Count " +
                       std::to_string(page_objects_.size()) + "\n/MediaBox [0 0 " +
                       points(paper_.width) + ' ' + points(paper_.height) + "] /Resources " +
                       std::to_string(resources_object) + " 0 R >>");
  document_.object(PdfDocument::kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
  int info = document_.reserve();
  document_.object(info, info_dictionary(info_));
  document_.finish(info);
}

}  // namespace tessel::render
