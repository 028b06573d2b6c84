#include "job/command_line.h"

#include "settings/options.h"

namespace tessel {
namespace {

// A switch is off only when "-" follows its letter: -P, -P1, -P0 are on.
int16_t switch_value(std::string_view arg) {
  return (arg.size() > 2 && arg[2] == '-') ? 0 : 1;
}

char upper_ascii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Applies one option; false when it is not one.
bool apply_option(Settings& s, std::string_view arg) {
  if (arg.size() < 2) return false;
  const OptionSpec* option = find_option(upper_ascii(arg[1]));
  if (option == nullptr) return false;
  std::string_view rest = arg.substr(2);
  switch (option->kind) {
    case OptionKind::number:
      s.*option->field = parse_number(rest);
      // -Y2 stores the options that follow it over the factory values.
      if (option->field == &Settings::defaults_mode && s.defaults_mode == 2)
        reset_factory_defaults(s);
      break;
    case OptionKind::toggle:
      s.*option->field = switch_value(arg);
      break;
    case OptionKind::odd_even:
      s.odd_even = switch_value(arg) ? (option->letter == 'O' ? 0 : 1) : 2;
      break;
    case OptionKind::text:
      s.output_name = std::string(rest);
      break;
  }
  return true;
}

}  // namespace

bool help_requested(const Settings& settings, const std::vector<std::string_view>& args) {
  if (args.empty()) return settings.ask_filenames == 0;
  return args[0] == "?";
}

std::optional<std::string_view> parse_command_line(Settings& settings,
                                                   std::vector<std::string>& file_names,
                                                   const std::vector<std::string_view>& args) {
  for (std::string_view arg : args) {
    if (arg.empty() || arg[0] != '-') {
      file_names.emplace_back(arg);
      continue;
    }
    if (!apply_option(settings, arg)) return arg;
  }
  return std::nullopt;
}

CommandLine read_command_line(const Settings& stored, const std::vector<std::string_view>& args) {
  CommandLine line{stored, {}, help_requested(stored, args), std::nullopt};
  if (!line.help) line.bad_option = parse_command_line(line.settings, line.file_names, args);
  return line;
}

const char* validate_settings(const Settings& s) {
  const char* failure = nullptr;
  if (s.append_files != 0 && s.automargin > 0) {
    failure = "append and automargin options are incompatible\n";
  } else {
    // The fixpage product is judged before it is cut to 16 bits: a huge
    // fixpage must not wrap into the accepted range, where a block of
    // lines_per_page / fixpage rows would be no rows at all.
    int lines = s.fixpage != 0 ? s.fixpage * kFixpageLines : s.lines_per_page;
    if (lines > 240)
      failure = "max lines allowed = 240\n";
    else if (lines < 50)
      failure = "minimum lines allowed=50\n";
    else if (s.column_width < 50 || s.column_width > 90)
      failure = "minimum column width= 50, maximum= 90";
  }
  return failure;
}

}  // namespace tessel
