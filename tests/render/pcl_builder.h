#ifndef TESSEL_TESTS_RENDER_PCL_BUILDER_H
#define TESSEL_TESTS_RENDER_PCL_BUILDER_H

#include <string>
#include <vector>

namespace tessel::render::testing {

// A small bitmap soft font for tests: every glyph is a solid block of
// width x height dots whose top-left dot lies left dots right of the
// reference point and top dots above the baseline.
struct TestGlyph {
  int code = 'A';
  int left = 1;
  int top = 10;
  int width = 6;
  int height = 10;
};

// ESC )s#W: a format 0 bitmap font header, fixed pitch.
std::string font_header(int pitch_quarter_dots = 48, int cell_height = 12, int format = 0);
// ESC *c#E ESC (s#W: one format 4, class 1 character with a solid bitmap.
// Without its bitmap when with_bitmap is false.
std::string character(const TestGlyph& glyph, int delta_x_quarter_dots = 48,
                      bool with_bitmap = true);

// What TESSEL sends before its first page: reset, font ID 1 with the given
// font, its selection, the VMI, cleared margins, perforation skip off, top
// margin 0, then the HMI and the left margin.
std::string job_setup(const std::string& font, const std::string& vmi, const std::string& hmi,
                      int left_margin);

// The glyphs A to Z (blocks of different heights), the parentheses, the
// backslash and the blank.
std::string alphabet_font();

}  // namespace tessel::render::testing

#endif
