#ifndef TESSEL_JOB_DRIVER_H
#define TESSEL_JOB_DRIVER_H

#include <string_view>
#include <vector>

namespace tessel {

struct Job;

// Runs one job from the command line's arguments (without the program
// name) to its end, and returns the exit code.
int run_job(Job& job, const std::vector<std::string_view>& args);

void locate_program_path(Job& job);
void read_typed_names(Job& job);
void run_pass(Job& job);
void ask_for_even_pass(Job& job);

}  // namespace tessel

#endif
