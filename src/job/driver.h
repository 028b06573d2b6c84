#ifndef TESSEL_JOB_DRIVER_H
#define TESSEL_JOB_DRIVER_H

#include <string_view>
#include <vector>

#include "job/job.h"

namespace tessel {

// Runs one job from the command line's arguments (without the program
// name) to its end, and returns the exit code.
int run_job(Job& job, const std::vector<std::string_view>& args);

// Watches a pass page by page, for tests and fuzz targets that check every
// page the real loop makes.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void page_composed(const Job&) {}
  // Before and after emit_page() writes a page or passes over it.
  virtual void page_emitting(const Job&) {}
  virtual void page_emitted(const Job&) {}
};

// The steps of a job, for in-process callers. Every one of them may end
// the run through finish_and_exit().
void read_typed_names(Job& job);
// Opens the first input file, announced and set up like every other.
void open_first_input(Job& job);
// Passes over skip_pages pages, then composes and emits until the input
// is exhausted.
void run_pass(Job& job, PassObserver* observer = nullptr);
void emit_page(Job& job);

}  // namespace tessel

#endif
