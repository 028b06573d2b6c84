#ifndef TESSEL_RENDER_PAPER_H
#define TESSEL_RENDER_PAPER_H

#include <optional>
#include <string>
#include <string_view>

namespace tessel::render {

// A portrait sheet as a 300-dpi PCL 5 printer sees it, in dots.
struct Paper {
  std::string name;
  int width = 0;
  int height = 0;
  int logical_left = 0;   // where the logical page starts, from the left edge
  int logical_width = 0;  // the logical page: the frame of every horizontal position
};

// "letter" or "a4" (either case); nothing for any other name.
std::optional<Paper> paper_named(const std::string& name);

// The paper a job names with the page size command that TESSEL sends right
// after its first reset (ESC&l26A for A4, ESC&l2A for letter); nothing
// when the stream does not begin so.
std::optional<Paper> paper_of_stream(std::string_view head);

// The system's paper size as Debian's tools read it (libpaper: the PAPERSIZE
// variable, the file PAPERCONF names, /etc/papersize). Throws RenderError
// when that is neither letter nor A4.
Paper system_paper();

}  // namespace tessel::render

#endif
