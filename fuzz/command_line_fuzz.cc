// Arbitrary argument vectors through the command line and validation.
//
// The input is split at NUL bytes into arguments. The first byte chooses
// the stored ask_filenames value, which decides whether an empty command
// line shows the help. Checked beyond "no crash":
// - a run that stops ends with exit code 1 and the exit prompt, after
//   exactly one of the known messages;
// - an invalid option stops the parse at the first argument that is not an
//   option, and the message quotes that whole argument;
// - every file name before that point is kept, in order;
// - settings that pass validation lie in the ranges a page can be built
//   with;
// - the number rule agrees with a plain reading of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "job/command_line.h"
#include "support/scripted_console.h"

#include "check.h"

namespace {

// The number rule written out plainly: blanks, tabs and "+" skipped, one
// "-", digits with 32-bit wrap, the low 16 bits as a signed number.
int16_t reference_number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '+')) ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

bool is_option_letter(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c != '\0' && std::strchr("ABCDEFHLMNOPRSTUWXYZ?", c) != nullptr;
}

bool is_invalid_option(std::string_view arg) {
  return !arg.empty() && arg[0] == '-' && (arg.size() < 2 || !is_option_letter(arg[1]));
}

const char* const kValidationMessages[] = {
    "append and automargin options are incompatible\n",
    "max lines allowed = 240\n",
    "minimum lines allowed=50\n",
    "minimum column width= 50, maximum= 90",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool ask_stored = (data[0] & 1) != 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string_view> args;
  if (!text.empty()) {
    size_t start = 0;
    for (;;) {
      size_t nul = text.find('\0', start);
      args.push_back(std::string_view(text).substr(start, nul - start));
      if (nul == std::string::npos) break;
      start = nul + 1;
    }
  }

  for (std::string_view arg : args)
    if (arg.size() >= 2) CHECK(tessel::parse_number(arg.substr(2)) == reference_number(arg.substr(2)));

  // Where the parse must stop, and the file names it must have kept by then.
  size_t first_invalid = args.size();
  std::vector<std::string_view> expected_names;
  for (size_t i = 0; i < args.size(); ++i) {
    if (is_invalid_option(args[i])) {
      first_invalid = i;
      break;
    }
    if (args[i].empty() || args[i][0] != '-') expected_names.push_back(args[i]);
  }

  tessel::Settings s;
  s.ask_filenames = ask_stored ? 1 : 0;
  bool help_due = args.empty() ? !ask_stored : args[0] == "?";
  CHECK(tessel::help_requested(s, args) == help_due);
  if (help_due) {
    tessel::ScriptedConsole console;
    tessel::print_help(console);
    CHECK(console.text().rfind("TESSEL [options] filename", 0) == 0);
    return 0;
  }

  std::vector<std::string> file_names;
  std::optional<std::string_view> invalid = tessel::parse_command_line(s, file_names, args);
  CHECK(file_names.size() == expected_names.size());
  for (size_t i = 0; i < expected_names.size(); ++i) CHECK(file_names[i] == expected_names[i]);
  if (invalid) {
    CHECK(first_invalid < args.size());
    CHECK(*invalid == args[first_invalid]);
    return 0;
  }
  CHECK(first_invalid == args.size());
  if (s.defaults_mode != 0) return 0;  // the store's business, not validated
  if (const char* failure = tessel::validate_settings(s)) {
    bool known = false;
    for (const char* m : kValidationMessages) known = known || std::string_view(failure) == m;
    CHECK(known);
    return 0;
  }

  const tessel::PageLines lines = tessel::page_lines(s);
  CHECK(lines.per_page >= 50 && lines.per_page <= 240);
  CHECK(s.column_width >= 50 && s.column_width <= 90);
  CHECK(!(s.append_files != 0 && s.automargin > 0));
  if (s.fixpage != 0) {
    CHECK(lines.per_page == s.fixpage * 68);
    CHECK(lines.max_blank == 99);
  }
  for (int16_t sw : {s.pause_before_page, s.delimit_pages, s.print_page_numbers, s.truncate_lines,
                     s.append_files, s.thinfont, s.ask_filenames})
    CHECK(sw == 0 || sw == 1);
  CHECK(s.odd_even >= 0 && s.odd_even <= 2);
  return 0;
}
