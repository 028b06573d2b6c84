#ifndef TESSEL_JOB_COMMAND_LINE_H
#define TESSEL_JOB_COMMAND_LINE_H

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessel {

struct Job;

// The number of an option: blanks, tabs and "+" skipped, one "-" allowed,
// digits up to the first non-digit, wrapping to 16 bits.
int16_t parse_number(std::string_view text);

// True when the help screen is due before anything else is read.
bool help_requested(const Job& job, const std::vector<std::string_view>& args);

// Applies every option in order and collects the file names.
void parse_command_line(Job& job, const std::vector<std::string_view>& args);

[[noreturn]] void print_help(Job& job);

// The range rules a printing run must pass.
void validate_settings(Job& job);

}  // namespace tessel

#endif
