/*
 * Turns the command-line words into Options, throwing RenderError on the first one it refuses.
 * parse_options walks the words once, taking each option's value after '=' or from the next word
 * and checking it on the spot. The PNG naming rule is checked only after the loop, since it
 * depends on the final output name.
 */
#include "render/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "render/paper.h"
#include "render/render_error.h"

namespace tessel::render {
namespace {

// Compares the last four characters without regard to case, so page-%d.PNG also selects PNG
// output; a name shorter than four characters never matches.
bool ends_with_png(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".png";
}

// Accepts only plain decimal digits filling the whole text: "-3" and "+3" fail the first-character
// test, "12x" leaves characters unread, and a value past int's range makes from_chars report an
// error.
std::optional<int> whole_number(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
      !std::isdigit(static_cast<unsigned char>(text[0])))
    return std::nullopt;
  return value;
}

// "A-B", "A", "A-" or "-B".
void parse_pages(const std::string& text, Options& options) {
  auto bad = [&text] { return RenderError("--pages " + text + ": expected A-B, A, A- or -B"); };
  std::string::size_type dash = text.find('-');
  std::string first = text.substr(0, dash);
  std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
  // An empty side takes its default: first page 1, or last page 0 for "to the end". So "3-" gives
  // 3 and 0, "-5" gives 1 and 5, and "7" gives 7 and 7.
  auto a = first.empty() ? std::optional<int>(1) : whole_number(first);
  auto b = last.empty() ? std::optional<int>(0) : whole_number(last);
  if (!a || !b || (first.empty() && last.empty()) || *a < 1) throw bad();
  // An empty or reversed range is a mistake, never "to the end".
  if (!last.empty() && *b < *a) throw RenderError("--pages " + text + ": no page is in that range");
  options.first_page = *a;
  options.last_page = *b;
}

void check_output(const Options& options) {
  if (!options.png()) return;
  // Exactly one '%' may appear, and it must start "%d": "p%d.png" passes, while "p%d-%d.png" or
  // "100%-%d.png" fails.
  std::string::size_type at = options.output.find("%d");
  if (at == std::string::npos || options.output.find('%', at + 2) != std::string::npos ||
      options.output.find('%') != at)
    throw RenderError("a PNG output name needs one %d for the page number, as in page-%d.png");
}

}  // namespace

const char* const kUsage =
    "usage: tessel-render [-o OUTPUT.pdf | -o NAME-%d.png] [--paper letter|a4]\n"
    "                     [--dpi N] [--pages A-B] [--title TEXT] [FILE]\n"
    "       tessel-render --version\n";

bool Options::png() const { return ends_with_png(output); }

Options parse_options(const std::vector<std::string>& args) {
  Options options;
  bool have_input = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool has_value = false;
    // A long option written as --name=value is split here, so take() returns the part after '='
    // instead of consuming the next word.
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
      has_value = true;
    }
    auto take = [&]() -> std::string {
      if (has_value) return value;
      if (i + 1 >= args.size()) throw RenderError("option " + arg + " needs a value");
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--title") {
      options.title = take();
    } else if (arg == "-o") {
      options.output = take();
      if (options.output.empty()) throw RenderError("empty output name");
    } else if (arg.rfind("-o", 0) == 0 && arg.size() > 2 && arg[1] == 'o') {
      options.output = arg.substr(2);
    } else if (arg == "--paper") {
      options.paper = take();
      if (!paper_named(options.paper))
        throw RenderError("--paper " + options.paper + ": expected letter or a4");
    } else if (arg == "--dpi") {
      std::string text = take();
      auto dpi = whole_number(text);
      if (!dpi || *dpi < kMinDpi || *dpi > kMaxDpi)
        throw RenderError("--dpi " + text + ": expected a whole number from " +
                          std::to_string(kMinDpi) + " to " + std::to_string(kMaxDpi));
      options.dpi = *dpi;
    } else if (arg == "--pages") {
      parse_pages(take(), options);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw RenderError("unknown option " + arg);
    } else if (have_input) {
      throw RenderError("more than one input file: " + arg);
    } else {
      options.input = arg;
      have_input = true;
    }
  }
  // This is done before check_output, so "-o -" asks for PDF on standard output and needs no %d.
  if (options.output == "-") options.output.clear();
  check_output(options);
  return options;
}

}  // namespace tessel::render
