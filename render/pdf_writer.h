#ifndef TESSEL_RENDER_PDF_WRITER_H
#define TESSEL_RENDER_PDF_WRITER_H

#include <set>
#include <string>
#include <vector>

#include "render/output_files.h"
#include "render/page.h"
#include "render/paper.h"
#include "render/pdf_document.h"
#include "render/pdf_fonts.h"
#include "render/pdf_info.h"

namespace tessel::render {

// Writes each page as a PDF page of text drawn with the downloaded fonts:
// user space is in dots, and every glyph's reference point lands on the dot
// the printer puts it on.
class PdfWriter final : public PageSink {
 public:
  PdfWriter(ByteWriter& out, const Paper& paper, DocumentInfo info = {});

  void page(const Page& page) override;
  void finish() override;

 private:
  std::string content(const Page& page);

  Paper paper_;
  DocumentInfo info_;
  PdfDocument document_;
  PdfFonts fonts_;
  std::vector<int> page_objects_;
  std::string content_;
  std::set<int> fonts_used_;  // by any page
};

}  // namespace tessel::render

#endif
