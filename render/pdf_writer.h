#ifndef TESSEL_RENDER_PDF_WRITER_H
#define TESSEL_RENDER_PDF_WRITER_H

#include <set>
#include <string>
#include <vector>

#include "render/hand_off.h"
#include "render/output_files.h"
#include "render/page.h"
#include "render/paper.h"
#include "render/pdf_document.h"
#include "render/pdf_fonts.h"
#include "render/pdf_info.h"
#include "render/reading_order.h"

namespace tessel::render {

// Writes each page as a PDF page of text drawn with the downloaded fonts:
// user space is in dots, and every glyph's reference point lands on the dot
// the printer puts it on. A page is copied and put in reading order on the
// calling thread, and written on a thread of the writer's own while the
// next one is drawn.
class PdfWriter final : public PageSink {
 public:
  PdfWriter(ByteWriter& out, const Paper& paper, DocumentInfo info = {});

  void page(Page& page) override;
  void settle() override { pages_.settle(); }
  void finish() override;

 private:
  // A page, copied, and its reading order.
  struct Drawn {
    Page page;
    ReadingOrder order;
  };

  void write_page(const Drawn& drawn);
  std::string content(const ReadingOrder& reading);

  Paper paper_;
  DocumentInfo info_;
  PdfDocument document_;
  PdfFonts fonts_;
  std::vector<int> page_objects_;
  std::set<int> fonts_used_;  // by any page
  HandOff<Drawn> pages_;      // last: its thread ends before the rest goes
};

}  // namespace tessel::render

#endif
