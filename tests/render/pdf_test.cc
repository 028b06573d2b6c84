// The PDF's structure: what poppler reads back is checked end to end; here,
// the parts a reader relies on without complaint.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>
#include <string>

#include "pcl_builder.h"
#include "pcl/byte_reader.h"
#include "render/output_files.h"
#include "render/paper.h"
#include "render/pdf_info.h"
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
    pcl::ByteReader in(stream);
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

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The first page's content stream.
std::string first_content(const std::string& pdf) {
  std::size_t stream = pdf.find("/FlateDecode /Length ");
  if (stream == std::string::npos) return "";
  std::size_t length = std::stoul(pdf.substr(stream + 21));
  std::size_t data = pdf.find("stream\n", stream) + 7;
  return inflate(pdf.substr(data, length));
}

TEST(PdfTest, TextIsPlacedInPrinterUnits) {
  std::string pdf = pdf_of(kJob);
  std::string content = first_content(pdf);
  // Every glyph on its dot: the margin, 9 x 339 + 1800 units, on dot 202
  // (4848 units); the first baseline, 568 units down, on dot 24 (79200 -
  // 576). The font size is the one nearest the 12-dot cell, 250 units.
  // Glyphs are 336 units wide, the HMI's 14.125 dots cut to 14: the fourth
  // character, at 14.125 x 3 dots, lands a dot further on (-96 thousandths
  // of the size). The string escapes the parentheses and the backslash;
  // "a", which the font lacks, leaves a gap (-1344). The next line is 31
  // dots down, where 758 units round it.
  EXPECT_NE(content.find("/F0 250 Tf\n4848 78624 Td[(AB\\()-96(C\\)\\\\)-1344(A)]TJ\n"
                         "0 -744 Td[(A)]TJ\n"),
            std::string::npos)
      << content;
}

// A soft font printed with many HMIs is still one PDF font: its glyphs are
// as wide as the first HMI (in whole dots, 336 units), and text printed
// with another is placed by numbers (here 25 dots apart: -1056 thousandths
// of the size 250).
TEST(PdfTest, OneFontForEveryHmi) {
  std::string job = testing::job_setup(testing::alphabet_font(), "5.050", "5.6471", 9) + "AB\r\n";
  for (int hmi = 10; hmi < 100; ++hmi) job += "\x1b&k" + std::to_string(hmi) + "HAB\r\n";
  std::string pdf = pdf_of(job + "\f");
  EXPECT_EQ(count(pdf, "/Subtype /Type3"), 1u);
  EXPECT_EQ(count(pdf, " d1\n"), 2u);  // one procedure for A, one for B
  std::string content = first_content(pdf);
  EXPECT_NE(content.find("[(AB)]TJ\n0 -744 Td[(A)-1056(B)]TJ\n"), std::string::npos) << content;
}

// More fonts in turn than stay open: a font written out early is started
// again when it comes back, and every font a page names is in the file.
TEST(PdfTest, FontsInTurnBeyondThoseKeptOpen) {
  std::string job = testing::job_setup(testing::alphabet_font(), "5.050", "5.6471", 9);
  for (int id = 2; id <= 40; ++id)
    job += "\x1b*c" + std::to_string(id) + "D" + testing::alphabet_font();
  for (int round = 0; round < 2; ++round)
    for (int id = 1; id <= 40; ++id) job += "\x1b(" + std::to_string(id) + "XAB";
  std::string pdf = pdf_of(job + "\f");
  std::size_t fonts = count(pdf, "/Subtype /Type3");
  EXPECT_GT(fonts, 40u);
  std::size_t at = pdf.find("/Font << ", pdf.find("/Type /Page "));
  ASSERT_NE(at, std::string::npos);
  std::istringstream names(pdf.substr(at + 9, pdf.find(">>", at + 9) - at - 9));
  std::size_t named = 0;
  for (std::string name, object, generation, r; names >> name >> object >> generation >> r;) {
    ++named;
    EXPECT_NE(pdf.find(object + " 0 obj\n<< /Type /Font"), std::string::npos) << name;
  }
  EXPECT_EQ(named, fonts);
}

TEST(PdfTest, TextStringsForTheDocumentInformation) {
  const struct {
    std::string utf8;
    std::string pdf;
  } cases[] = {
      {"job (1).txt", "(job \\(1\\).txt)"},
      {"back\\slash", "(back\\\\slash)"},
      {"caf\xc3\xa9", "<FEFF00630061006600E9>"},
      {"\xf0\x9f\x98\x80", "<FEFFD83DDE00>"},          // beyond the first plane
      {"a\xff" "b\xc3", "<FEFF0061FFFD0062FFFD>"},           // not UTF-8
      {"tab\there", "<FEFF00740061006200090068006500720065>"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_string(c.utf8), c.pdf) << c.utf8;
  EXPECT_EQ(pdf_date(1700000000), "D:20231114221320Z");
  EXPECT_EQ(pdf_date(0), "D:19700101000000Z");
  EXPECT_EQ(pdf_date(std::int64_t{1} << 60), std::nullopt);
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
