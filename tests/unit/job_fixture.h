#ifndef TESSEL_TESTS_UNIT_JOB_FIXTURE_H
#define TESSEL_TESTS_UNIT_JOB_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "job/job.h"
#include "page/compose.h"
#include "support/memory_device.h"
#include "support/scripted_console.h"

namespace tessel::testing {

// A job run in-process: scripted console, output collected in memory, and
// input read from a string. At the end of the input no other file follows.
struct JobFixture : FileSwitch {
  JobFixture();
  void set_input(const std::string& bytes, const std::string& name = "in.txt");
  PageEnd compose();
  // Composes pages until the input is exhausted; returns each page's rows
  // (trailing empty rows left out).
  std::vector<std::vector<std::string>> compose_all();
  std::vector<std::string> page_rows() const;
  std::string output();

  NextFile open_next_file() override;

  ScriptedConsole console;
  MemoryDevice* device = nullptr;
  std::unique_ptr<Job> job;
};

}  // namespace tessel::testing

#endif
