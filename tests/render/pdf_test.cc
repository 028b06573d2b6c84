// The PDF's structure: what poppler reads back is checked end to end; here,
// the parts a reader relies on without complaint.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "pcl_builder.h"
#include "render/byte_reader.h"
#include "render/output_files.h"
#include "render/paper.h"
#include "render/pdf_writer.h"
#include "render/render.h"
#include "render/render_error.h"

namespace tessel::render {
namespace {

class StringWriter final : public ByteWriter {
 public:
  std::string bytes;

 protected:
  void write_out(std::string_view data) override { bytes.append(data); }
};

std::string pdf_of(const std::string& stream) {
  StringWriter out;
  {
    PdfWriter writer(out, *paper_named("letter"));
    ByteReader in(stream);
    render(in, *paper_named("letter"), writer);
  }
  return out.bytes;
}

std::string inflate(const std::string& data) {
  std::string out(1 << 20, '\0');
  uLongf size = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(data.data()), data.size()),
            Z_OK);
  out.resize(size);
  return out;
}

const std::string kJob = testing::job_setup(testing::alphabet_font(), "5.050", "5.6471", 9) +
                         "AB(C)\\aA\r\nA\fB\f\x1b" "E";

TEST(PdfTest, CrossReferenceFindsEveryObject) {
  std::string pdf = pdf_of(kJob);
  ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
  ASSERT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  std::size_t size = pdf.find("/Size ", pdf.rfind("trailer"));
  ASSERT_NE(size, std::string::npos);
  int objects = std::stoi(pdf.substr(size + 6));
  for (int n = 1; n < objects; ++n) {
    std::size_t offset = std::stoul(pdf.substr(xref + 5 + std::to_string(objects).size() + 3 + 20 * n, 10));
    EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0)
        << "object " << n;
  }
  EXPECT_NE(pdf.find("/Type /Pages /Kids ["), std::string::npos);
  EXPECT_NE(pdf.find("/Count 2 >>"), std::string::npos);
}

TEST(PdfTest, OneType3FontWithAGlyphProcedurePerCharacterUsed) {
  std::string pdf = pdf_of(kJob);
  std::size_t fonts = 0;
  for (std::size_t at = pdf.find("/Subtype /Type3"); at != std::string::npos;
       at = pdf.find("/Subtype /Type3", at + 1))
    ++fonts;
  EXPECT_EQ(fonts, 1u);
  // The characters used; "a" is not in the font.
  EXPECT_NE(pdf.find("/CharProcs << /g28 "), std::string::npos);
  EXPECT_NE(pdf.find("/Differences [40 /g28 41 /g29 65 /g41 66 /g42 67 /g43 92 /g5C ]"),
            std::string::npos);
  EXPECT_NE(pdf.find("<41> <0041>"), std::string::npos);
}

TEST(PdfTest, TextIsPlacedInPrinterUnits) {
  std::string pdf = pdf_of(kJob);
  std::size_t stream = pdf.find("/FlateDecode /Length ");
  ASSERT_NE(stream, std::string::npos);
  std::size_t length = std::stoul(pdf.substr(stream + 21));
  std::size_t data = pdf.find("stream\n", stream) + 7;
  std::string content = inflate(pdf.substr(data, length));
  // Margin 9 x 339 + 1800 units, page height 79200 - 568; the font size
  // nearest the 12-dot cell, 250 units. Each glyph is as wide as the HMI, so
  // a row needs no numbers. The string escapes the parentheses and the
  // backslash; "a", which the font lacks, leaves a gap of one HMI: -339
  // units in thousandths of the size.
  EXPECT_NE(content.find("/F0 250 Tf\n4851 78632 Td[(AB\\(C\\)\\\\)-1356(A)]TJ\n"
                         "0 -758 Td[(A)]TJ\n"),
            std::string::npos)
      << content;
}

// Pages go to the file on a thread of their own; a stream refused after
// some pages stops it without waiting for the rest.
TEST(PdfTest, RefusedStreamStopsTheWriterCleanly) {
  std::string pages;
  for (int i = 0; i < 20; ++i) pages += "AB\r\nC\f";
  EXPECT_THROW(pdf_of(testing::job_setup(testing::alphabet_font(), "5.050", "5.6471", 9) + pages +
                      "\x1b*p1X"),
               RenderError);
}

}  // namespace
}  // namespace tessel::render
