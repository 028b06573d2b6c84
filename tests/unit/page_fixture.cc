/*
 * Same in-memory harness as the job fixture, but it holds settings, input and composer directly
 * and owns its own OutputStream over a MemoryDevice. open_next_file finishes the input stream and
 * reports no further file, so composing stops at the end of the string.
 */
#include "unit/page_fixture.h"

#include "support/memory_source.h"

namespace tessel::testing {

PageFixture::PageFixture() {
  auto memory = std::make_unique<MemoryDevice>();
  device = memory.get();
  out = std::make_unique<OutputStream>(std::move(memory));
}

void PageFixture::set_input(const std::string& bytes, const std::string& name) {
  input.current_file_name = name;
  input.footer_name = name;
  input.input_stream.open(std::make_unique<MemorySource>(bytes, 7));
}

NextFile PageFixture::open_next_file() {
  input.input_stream.finish();
  return {NextFile::none};
}

PageEnd PageFixture::compose() {
  return compose_page(composer, settings, page_lines(settings), layout_of(settings), input, *this);
}

std::vector<std::string> PageFixture::page_rows() const {
  std::vector<std::string> rows;
  // Reads twice the per-page line count of rows from the composer's page, then drops trailing
  // empty ones, so a short page compares as only its filled rows.
  for (int r = 0; r < 2 * page_lines(settings).per_page; ++r) rows.emplace_back(composer.page.rows[r]);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::vector<std::string>> PageFixture::compose_all() {
  std::vector<std::vector<std::string>> pages;
  for (;;) {
    PageEnd end = compose();
    pages.push_back(page_rows());
    if (end != PageEnd::more_input || pages.size() > 1000) return pages;
  }
}

std::string PageFixture::output() {
  out->flush();
  return device->bytes();
}

}  // namespace tessel::testing
