#ifndef TESSEL_JOB_COMMAND_LINE_H
#define TESSEL_JOB_COMMAND_LINE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "settings/settings.h"

namespace tessel {

// The number of an option: blanks, tabs and "+" skipped, one "-" allowed,
// digits up to the first non-digit, wrapping to 16 bits.
int16_t parse_number(std::string_view text);

// True when the help screen is due before anything else is read.
bool help_requested(const Settings& settings, const std::vector<std::string_view>& args);

// Applies every option in order and collects the file names; stops at the
// first argument that starts with "-" but is no option, and returns it.
std::optional<std::string_view> parse_command_line(Settings& settings,
                                                   std::vector<std::string>& file_names,
                                                   const std::vector<std::string_view>& args);

// The command line read over the stored defaults.
struct CommandLine {
  // As the command line leaves them, up to a bad option; the stored ones
  // when the help screen is due, which reads nothing else.
  Settings settings;
  std::vector<std::string> file_names;
  bool help = false;
  // The first argument that starts with "-" but is no option.
  std::optional<std::string_view> bad_option;
};

CommandLine read_command_line(const Settings& stored, const std::vector<std::string_view>& args);

void print_help(Console& console);

// The range rules a printing run must pass: nullptr when they hold, else
// the message that refuses the run. A fixpage is judged by the lines it
// implies (page_lines).
const char* validate_settings(const Settings& settings);

}  // namespace tessel

#endif
