// Arbitrary bytes as a PCL stream through tessel-render's reader, printer
// and PDF writer: every input either renders or is refused with a message;
// nothing crashes, hangs or reads out of bounds.
//
// The first byte picks the paper (letter or A4). On success the PDF is
// complete (header, cross-reference, a page object for every page printed,
// packed in its object streams); on
// refusal the message says where in the stream the trouble lies.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "pcl/byte_reader.h"
#include "render/output_files.h"
#include "render/paper.h"
#include "render/pdf_writer.h"
#include "render/render.h"
#include "render/render_error.h"

namespace {

using namespace tessel::render;

class MemoryWriter final : public ByteWriter {
 public:
  std::string bytes;

 protected:
  void write_out(std::string_view data) override { bytes.append(data); }
};

class CountingSink final : public PageSink {
 public:
  explicit CountingSink(PageSink& next) : next_(next) {}
  void page(Page& page) override {
    CHECK(page.number == pages + 1);
    for (const Mark& mark : page.marks) CHECK(mark.glyph != nullptr && mark.font != nullptr);
    ++pages;
    next_.page(page);
  }
  void settle() override { next_.settle(); }
  void finish() override { next_.finish(); }
  int pages = 0;

 private:
  PageSink& next_;
};

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The objects packed into the PDF's object streams, inflated.
std::string packed_objects(const std::string& pdf) {
  std::string objects;
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  CHECK(inflater != nullptr);
  for (std::size_t at = pdf.find("/Type /ObjStm"); at != std::string::npos;
       at = pdf.find("/Type /ObjStm", at + 1)) {
    const std::size_t length = std::stoul(pdf.substr(pdf.find("/Length ", at) + 8));
    const std::size_t data = pdf.find("stream\n", at) + 7;
    CHECK(data + length <= pdf.size());
    std::string out(1 << 16, '\0');
    std::size_t size = 0;
    libdeflate_result result;
    while ((result = libdeflate_zlib_decompress(inflater, pdf.data() + data, length, out.data(),
                                                out.size(), &size)) ==
           LIBDEFLATE_INSUFFICIENT_SPACE)
      out.resize(out.size() * 2);
    CHECK(result == LIBDEFLATE_SUCCESS);
    objects.append(out, 0, size);
  }
  libdeflate_free_decompressor(inflater);
  return objects;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Paper paper = *paper_named(data[0] & 1 ? "a4" : "letter");
  std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  MemoryWriter out;
  int pages = 0;
  try {
    PdfWriter writer(out, paper);
    CountingSink counter(writer);
    PageRange all(counter, 1, 0);
    tessel::pcl::ByteReader in(stream);
    render(in, paper, all);
    pages = counter.pages;
  } catch (const RenderError& error) {
    std::string message = error.what();
    CHECK(message.find(" at byte ") != std::string::npos ||
          message == "the stream prints no page" || message.rfind("soft fonts larger", 0) == 0);
    return 0;
  }
  CHECK(pages > 0);
  CHECK(out.bytes.rfind("%PDF-1.5\n", 0) == 0);
  CHECK(out.bytes.size() > 6 && out.bytes.compare(out.bytes.size() - 6, 6, "%%EOF\n") == 0);
  CHECK(count(packed_objects(out.bytes), "/Type /Page ") == static_cast<std::size_t>(pages));
  return 0;
}
