#ifndef TESSEL_RENDER_OPTIONS_H
#define TESSEL_RENDER_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

namespace tessel::render {

struct Options {
  std::string input = "-";   // "-" is standard input
  std::string output;        // empty: PDF to standard output
  std::string paper;         // empty: the system's
  int dpi = 300;
  int first_page = 1;
  int last_page = 0;         // 0: to the end
  std::optional<std::string> title;  // the PDF's; by default the input's name
  bool help = false;
  bool version = false;

  bool png() const;
};

constexpr int kMinDpi = 10;
constexpr int kMaxDpi = 1200;

// Reads the arguments after the program name. Throws RenderError with a
// message for anything it does not accept.
Options parse_options(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace tessel::render

#endif
