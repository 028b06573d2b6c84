#ifndef TESSEL_TESTS_UNIT_JOB_FIXTURE_H
#define TESSEL_TESTS_UNIT_JOB_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "job/job.h"
#include "platform/console.h"
#include "platform/output_device.h"

namespace tessel::testing {

// A job run in-process: scripted console, output collected in memory, and
// input read from a string.
struct JobFixture {
  JobFixture();
  void set_input(const std::string& bytes, const std::string& name = "in.txt");
  // Composes pages until the input is exhausted; returns each page's rows
  // (trailing empty rows left out).
  std::vector<std::vector<std::string>> compose_all();
  std::vector<std::string> page_rows() const;
  std::string output();

  ScriptedConsole console;
  MemoryDevice* device = nullptr;
  std::unique_ptr<Job> job;
};

}  // namespace tessel::testing

#endif
