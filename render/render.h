#ifndef TESSEL_RENDER_RENDER_H
#define TESSEL_RENDER_RENDER_H

#include "pcl/byte_reader.h"
#include "render/page.h"
#include "render/paper.h"

namespace tessel::render {

// Passes on the pages first..last (last 0: to the end) and insists, at the
// end, that there was one at least.
class PageRange final : public PageSink {
 public:
  PageRange(PageSink& sink, int first, int last) : sink_(sink), first_(first), last_(last) {}
  void page(Page& page) override;
  void settle() override { sink_.settle(); }
  void finish() override;

 private:
  PageSink& sink_;
  int first_;
  int last_;
  int seen_ = 0;
  int passed_ = 0;
};

// Reads the whole PCL stream and hands each printed page to the sink, then
// finishes it. Throws RenderError for what it cannot draw.
void render(pcl::ByteReader& in, const Paper& paper, PageSink& sink);

}  // namespace tessel::render

#endif
