/*
 * Runs a Job against in-memory input and output. The constructor swaps the printer's output stream
 * for one that writes to a MemoryDevice. compose hands the job's composer, settings and input to
 * compose_page, with the fixture as the file switch. output flushes before reading what reached
 * the device.
 */
#include "unit/job_fixture.h"

#include "support/memory_source.h"

namespace tessel::testing {

JobFixture::JobFixture() : job(std::make_unique<Job>(console)) {
  auto memory = std::make_unique<MemoryDevice>();
  // The raw pointer is taken before ownership moves into the stream, which then keeps the device
  // alive.
  device = memory.get();
  job->printer.output_stream = std::make_unique<OutputStream>(std::move(memory));
}

void JobFixture::set_input(const std::string& bytes, const std::string& name) {
  job->input.current_file_name = name;
  job->input.footer_name = name;
  job->input.input_stream.open(std::make_unique<MemorySource>(bytes, 7));
}

NextFile JobFixture::open_next_file() {
  job->input.input_stream.finish();
  return {NextFile::none};
}

PageEnd JobFixture::compose() {
  const Settings& s = job->settings;
  return compose_page(job->composer, s, page_lines(s), layout_of(s), job->input, *this);
}

std::vector<std::string> JobFixture::page_rows() const {
  std::vector<std::string> rows;
  for (int r = 0; r < 2 * page_lines(job->settings).per_page; ++r) rows.emplace_back(job->composer.page.rows[r]);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::vector<std::string>> JobFixture::compose_all() {
  std::vector<std::vector<std::string>> pages;
  for (;;) {
    PageEnd end = compose();
    pages.push_back(page_rows());
    // The page cap ends the loop after 1001 pages if compose keeps reporting more input.
    if (end != PageEnd::more_input || pages.size() > 1000) return pages;
  }
}

std::string JobFixture::output() {
  job->printer.output_stream->flush();
  return device->bytes();
}

}  // namespace tessel::testing
