/*
 * Writes the runs that add collected as one PDF text object. Each run's escaped codes sit in one
 * shared buffer. start_run closes a run only when the next one begins, so the last run's end is
 * fixed here.
 */
#include "render/text_builder.h"

#include <map>
#include <string_view>

#include "render/pdf_document.h"

namespace tessel::render {

void TextBuilder::write(std::string& out, std::set<int>& fonts_used) {
  if (!runs_.empty()) runs_.back().end = text_.size();
  out += "BT\n";
  // TL is set once, so ' can step to the next line by that leading; with no common pitch every run
  // is placed with Td.
  const int leading = most_common_line_pitch();
  if (leading > 0) {
    append_integer(out, leading);
    out += " TL\n";
  }
  int font = -1, line_x = 0, line_y = 0;
  for (const Run& run : runs_) {
    if (run.font != font) {
      out += "/F";
      append_integer(out, run.font);
      out += ' ';
      append_integer(out, run.size);
      out += " Tf\n";
      font = run.font;
      fonts_used.insert(font);
    }
    const std::string_view codes(reinterpret_cast<const char*>(text_.data()) + run.begin,
                                 run.end - run.begin);
    // Td moves relative to the last line start: a run at (700, 5000) after one at (700, 5200) with
    // leading 200 is shown with ', and any other run gets the difference as Td.
    if (run.x == line_x && line_y - run.y == leading) {
      out += '(';
      out += codes;
      out += ")'\n";
    } else {
      append_integer(out, run.x - line_x);
      out += ' ';
      append_integer(out, run.y - line_y);
      out += " Td(";
      out += codes;
      out += ")Tj\n";
    }
    line_x = run.x;
    line_y = run.y;
  }
  out += "ET\n";
}

void TextBuilder::start_run(int font, int size, int x, int y) {
  if (!runs_.empty()) runs_.back().end = text_.size();
  runs_.push_back(Run{font, size, x, y, text_.size(), 0});
  font_ = font;
  y_ = y;
}

// The distance down from one run to the next that starts straight below
// it that occurs most often; 0 when none does.
int TextBuilder::most_common_line_pitch() const {
  std::map<int, int> count;
  // Only consecutive runs at the same x going down count. The map is visited in ascending order
  // and only a strictly greater count replaces, so ties go to the smaller distance.
  for (std::size_t i = 1; i < runs_.size(); ++i)
    if (runs_[i].x == runs_[i - 1].x && runs_[i].y < runs_[i - 1].y)
      ++count[runs_[i - 1].y - runs_[i].y];
  int pitch = 0, most = 0;
  for (const auto& [distance, n] : count)
    if (n > most) {
      pitch = distance;
      most = n;
    }
  return pitch;
}

}  // namespace tessel::render
