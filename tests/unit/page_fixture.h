#ifndef TESSEL_TESTS_UNIT_PAGE_FIXTURE_H
#define TESSEL_TESTS_UNIT_PAGE_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "input/input_sequence.h"
#include "page/compose.h"
#include "page/composer_state.h"
#include "printer/output_stream.h"
#include "settings/settings.h"
#include "support/memory_device.h"

namespace tessel::testing {

// Pages composed in-process from input read from a string, with the
// layout and lines the settings give, and output collected in memory. At
// the end of the input no other file follows.
struct PageFixture : FileSwitch {
  PageFixture();
  void set_input(const std::string& bytes, const std::string& name = "in.txt");
  PageEnd compose();
  // Composes pages until the input is exhausted; returns each page's rows
  // (trailing empty rows left out).
  std::vector<std::vector<std::string>> compose_all();
  std::vector<std::string> page_rows() const;
  std::string output();

  NextFile open_next_file() override;

  Settings settings;
  InputSequence input;
  ComposerState composer;
  MemoryDevice* device = nullptr;
  std::unique_ptr<OutputStream> out;
};

}  // namespace tessel::testing

#endif
