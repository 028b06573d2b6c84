/*
 * Drives a whole render: a command reader splits the byte stream into text and commands, and a
 * printer turns them into pages for the sink. A page range placed before a sink counts every page
 * and passes on only those asked for.
 */
#include "render/render.h"

#include <string>

#include "pcl/command_reader.h"
#include "render/printer.h"
#include "render/render_error.h"

namespace tessel::render {

void PageRange::page(Page& page) {
  ++seen_;
  // A page outside first..last is counted in seen_ but not passed on; last_ 0 leaves the top open,
  // so first 3 and last 0 pass page 3 onward.
  if (page.number < first_ || (last_ != 0 && page.number > last_)) return;
  ++passed_;
  sink_.page(page);
}

void PageRange::finish() {
  // An empty stream and an empty range get different messages; a range 5..6 on a two-page stream
  // reports that the stream prints 2 pages.
  if (seen_ == 0) throw RenderError("the stream prints no page");
  if (passed_ == 0)
    throw RenderError("no page in the range asked for; the stream prints " +
                      std::to_string(seen_) + (seen_ == 1 ? " page" : " pages"));
  sink_.finish();
}

namespace {

RenderError reading_error(const pcl::ReadError& error) {
  // An unreadable input becomes an errno message, and any other read error names the byte it
  // stopped at.
  if (error.kind == pcl::ReadError::Kind::unreadable)
    return input_error(error.read_error);
  return stream_error(error.what, error.offset);
}

}  // namespace

void render(pcl::ByteReader& in, const Paper& paper, PageSink& sink) {
  Printer printer(paper, sink);
  pcl::CommandReader reader(in);
  for (;;) {
    switch (reader.next()) {
      case pcl::CommandReader::Kind::kText:
        printer.text(reader.text(), reader.text_offset());
        break;
      case pcl::CommandReader::Kind::kCommand:
        printer.command(reader.command());
        break;
      case pcl::CommandReader::Kind::kEnd:
        printer.finish(in.offset());
        return;
      case pcl::CommandReader::Kind::kError:
        throw reading_error(reader.error());
    }
  }
}

}  // namespace tessel::render
