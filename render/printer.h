#ifndef TESSEL_RENDER_PRINTER_H
#define TESSEL_RENDER_PRINTER_H

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "pcl/command_reader.h"
#include "render/page.h"
#include "render/paper.h"
#include "render/soft_font.h"

namespace tessel::render {

// The state of a 300-dpi PCL 5 printer for the commands TESSEL sends:
// cursor, motion indexes, margins, soft fonts and the page being drawn.
// Positions are held in whole units of 1/7200 inch, as the printer keeps
// them, relative to the logical page; a glyph lands on the dot its position
// rounds to.
class Printer {
 public:
  Printer(const Paper& paper, PageSink& sink);
  // Pages handed on may still point to its fonts, so the sink is settled
  // first, even when a stream error ends the drawing.
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void command(const pcl::Command& command);
  // Text bytes; offset is the stream offset of text[0].
  void text(std::string_view text, std::uint64_t offset);
  // The end of the stream, at end_offset: a page with marks on it is
  // printed.
  void finish(std::uint64_t end_offset);

  int pages_printed() const { return page_.number - 1; }

 private:
  void reset();
  void end_page(std::uint64_t offset);
  std::size_t print_run(std::string_view text, std::size_t from);
  void print_character(int code, bool prints, std::uint64_t offset);
  void draw_glyph(int code, std::int64_t x, std::int64_t width, std::uint64_t offset);
  void line_feed(std::uint64_t offset);
  void set_x(std::int64_t x, bool use_margins);
  void home_y();
  std::int64_t hmi() const;
  void choose_font(bool secondary);
  std::int64_t first_baseline() const;
  void download_header(const pcl::Command& command);
  void download_character(const pcl::Command& command);
  void select_font(const pcl::Command& command);
  void set_vmi(const pcl::Command& command);
  void set_top_margin(const pcl::Command& command);
  void set_left_margin(const pcl::Command& command);
  void set_right_margin(const pcl::Command& command);
  void take_font_memory(std::size_t bytes, std::uint64_t offset);
  void retire(const std::shared_ptr<const Glyph>& glyph);
  void retire_font(const std::shared_ptr<SoftFont>& font);
  void find_selected();

  const Paper paper_;
  PageSink& sink_;
  const std::int64_t page_width_;   // the logical page, in units
  const std::int64_t page_height_;

  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  std::int64_t vmi_ = 0;
  std::int64_t hmi_ = 0;
  bool hmi_set_ = false;  // until an HMI command, the chosen font's pitch applies
  std::int64_t left_margin_ = 0;
  std::int64_t right_margin_ = 0;
  std::int64_t top_margin_ = 0;
  std::int64_t text_length_ = 0;
  bool perforation_skip_ = true;
  bool cursor_moved_ = false;
  bool marked_ = false;
  std::size_t characters_ = 0;  // drawn on the page, blanks in a run each counted
  bool secondary_ = false;  // after SO: the printer's own font, which we lack
  std::int64_t last_width_ = 0;   // the last character's width, for a back space
  bool after_backspace_ = false;  // no character since the last back space

  int font_id_ = 0;
  int character_code_ = 0;
  int selected_id_ = -1;
  const SoftFont* selected_ = nullptr;  // the font behind selected_id_, if any
  std::map<int, std::shared_ptr<SoftFont>> fonts_;
  std::size_t font_bytes_ = 0;

  Page page_;
  // Glyphs and fonts replaced or deleted while the page was open.
  std::vector<std::shared_ptr<const Glyph>> retired_glyphs_;
  std::vector<std::shared_ptr<SoftFont>> retired_fonts_;
};

}  // namespace tessel::render

#endif
