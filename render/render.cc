#include "render/render.h"

#include <string>

#include "render/command_reader.h"
#include "render/printer.h"
#include "render/render_error.h"

namespace tessel::render {

void PageRange::page(const Page& page) {
  ++seen_;
  if (page.number < first_ || (last_ != 0 && page.number > last_)) return;
  ++passed_;
  sink_.page(page);
}

void PageRange::finish() {
  if (seen_ == 0) throw RenderError("the stream prints no page");
  if (passed_ == 0)
    throw RenderError("no page in the range asked for; the stream prints " +
                      std::to_string(seen_) + (seen_ == 1 ? " page" : " pages"));
  sink_.finish();
}

void render(ByteReader& in, const Paper& paper, PageSink& sink) {
  Printer printer(paper, sink);
  CommandReader reader(in);
  for (;;) {
    switch (reader.next()) {
      case CommandReader::Kind::kText:
        printer.text(reader.text(), reader.text_offset());
        break;
      case CommandReader::Kind::kCommand:
        printer.command(reader.command());
        break;
      case CommandReader::Kind::kEnd:
        printer.finish(in.offset());
        return;
    }
  }
}

}  // namespace tessel::render
