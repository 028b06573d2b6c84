// The PDF's structure: what poppler reads back is checked end to end; here,
// the parts a reader relies on without complaint.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// A stream object's data at this offset, inflated when it is compressed;
// its dictionary too, when asked for.
std::string stream_at(const std::string& pdf, std::size_t offset, std::string* dictionary = nullptr) {
  const std::size_t data = pdf.find("stream\n", offset) + 7;
  if (dictionary) *dictionary = pdf.substr(offset, data - offset);
  const std::size_t length = std::stoul(pdf.substr(pdf.find("/Length ", offset) + 8));
  const std::string bytes = pdf.substr(data, length);
  return pdf.substr(offset, data - offset).find("/FlateDecode") != std::string::npos ? inflate(bytes)
                                                                                     : bytes;
}

int number_after(const std::string& text, const std::string& key) {
  return std::stoi(text.substr(text.find(key) + key.size()));
}

// Every object the cross-reference stream lists, by number, as a reader
// finds it: one written whole at its offset ("n 0 obj"), a stream's data
// inflated (but for object streams, whose objects are listed apart), or
// one packed into an object stream at its index there.
std::map<int, std::string> objects_of(const std::string& pdf) {
  std::map<int, std::string> objects;
  const std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
  std::string dictionary;
  const std::string entries = stream_at(pdf, xref, &dictionary);
  EXPECT_NE(dictionary.find("/Type /XRef"), std::string::npos) << dictionary;
  EXPECT_NE(dictionary.find("/W [1 5 2]"), std::string::npos) << dictionary;
  const int size = number_after(dictionary, "/Size ");
  EXPECT_EQ(entries.size(), static_cast<std::size_t>(size) * 8);
  auto field = [&entries](int n, int at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
      value = value << 8 | static_cast<unsigned char>(entries[static_cast<std::size_t>(n * 8 + at + i)]);
    return value;
  };
  for (int n = 1; n < size && static_cast<std::size_t>(n * 8) < entries.size(); ++n) {
    const auto type = field(n, 0, 1), where = field(n, 1, 5), index = field(n, 6, 2);
    const std::string head = std::to_string(n) + " 0 obj\n";
    if (type == 1) {
      EXPECT_EQ(pdf.compare(where, head.size(), head), 0) << "object " << n;
      objects[n] = pdf.substr(where + head.size(), pdf.find("endobj", where) - where - head.size());
      if (objects[n].find(">>\nstream\n") != std::string::npos &&
          objects[n].find("/Type /ObjStm") == std::string::npos) {
        std::string stream_dictionary;
        const std::string data = stream_at(pdf, where + head.size(), &stream_dictionary);
        objects[n] = stream_dictionary + data;
      }
      continue;
    }
    EXPECT_EQ(type, 2u) << "object " << n;
    const std::string packed = std::to_string(where) + " 0 obj\n";
    const std::size_t at = pdf.find("\n" + packed) + 1;
    std::string packed_dictionary;
    const std::string data = stream_at(pdf, at + packed.size(), &packed_dictionary);
    EXPECT_NE(packed_dictionary.find("/Type /ObjStm"), std::string::npos) << "object " << n;
    const auto first = static_cast<std::size_t>(number_after(packed_dictionary, "/First "));
    std::istringstream pairs(data.substr(0, first));
    std::vector<std::pair<int, std::size_t>> places;
    for (std::pair<int, std::size_t> place; pairs >> place.first >> place.second;) places.push_back(place);
    EXPECT_EQ(places.at(index).first, n) << "object " << n;
    const std::size_t end = index + 1 < places.size() ? first + places[index + 1].second : data.size();
    objects[n] = data.substr(first + places[index].second, end - first - places[index].second);
  }
  return objects;
}

// All the objects' text, to search.
std::string all_objects(const std::string& pdf) {
  std::string text;
  for (const auto& [number, body] : objects_of(pdf)) text += body;
  return text;
}

TEST(PdfTest, CrossReferenceFindsEveryObject) {
  std::string pdf = pdf_of(kJob);
  ASSERT_EQ(pdf.rfind("%PDF-1.5\n", 0), 0u);
  ASSERT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  const auto objects = objects_of(pdf);
  // Catalog, page tree, two pages and their contents, a font with its
  // ToUnicode map and six glyph procedures, the resources, the document
  // information, an object stream and the cross-reference stream.
  EXPECT_EQ(objects.size(), 18u);
  EXPECT_EQ(objects.at(1).rfind("<< /Type /Catalog", 0), 0u);
  EXPECT_EQ(objects.at(2).rfind("<< /Type /Pages /Kids [", 0), 0u);
  EXPECT_NE(objects.at(2).find("/Count 2\n"), std::string::npos);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One procedure for each character the text uses, "a" not being in the
// font. "(" lands a dot further on than the pitch's 14 dots, so its code
// is a spare one (the last, where the font has no character) that draws
// the procedure 15 dots wide and still reads as "(". Code 0, never drawn,
// sets the size poppler's text extraction sees: it sizes a Type 3 font by
// its first code with a width.
TEST(PdfTest, OneType3FontWithAGlyphProcedurePerCharacterUsed) {
  const std::string pdf = all_objects(pdf_of(kJob));
  EXPECT_EQ(count(pdf, "/Subtype /Type3"), 1u);
  EXPECT_EQ(count(pdf, " d1\n"), 6u);
  // Its width is half the size that pulls a word across a blank of a cell
  // and a dot (15 dots) within 0.7 sizes, with 5% to spare.
  EXPECT_NE(pdf.find("/Differences [0 /g29 41 /g29 65 /g41 /g42 /g43 92 /g5C 255 /g28 ]"),
            std::string::npos);
  std::string zeros;
  for (int code = 1; code < 41; ++code) zeros += "0 ";
  EXPECT_NE(pdf.find("/FirstChar 0 /LastChar 255 /Widths [270 " + zeros + "336 0 "),
            std::string::npos);
  EXPECT_NE(pdf.find(" 0 360 ]"), std::string::npos);
  EXPECT_NE(pdf.find("<41> <0041>"), std::string::npos);
  EXPECT_NE(pdf.find("<FF> <0028>"), std::string::npos);
  EXPECT_EQ(pdf.find("\n<00> <0"), std::string::npos);  // code 0 reads as nothing
}

// The first page's content stream.
std::string first_content(const std::string& pdf) {
  for (const auto& [number, body] : objects_of(pdf))
    if (const std::size_t text = body.find("stream\n0.01 0 0 0.01 "); text != std::string::npos)
      return body.substr(text + 7);
  return "";
}

TEST(PdfTest, TextIsPlacedInPrinterUnits) {
  std::string pdf = pdf_of(kJob);
  std::string content = first_content(pdf);
  // Every glyph on its dot: the margin, 9 x 339 + 1800 units, on dot 202
  // (4848 units); the first baseline, 568 units down, on dot 24 (79200 -
  // 576). The font size is the one nearest the 12-dot cell (288 units) of
  // those that make a width of whole dots whole thousandths: 320 units.
  // The pitch is 14.125 dots: "(" at 230.375 dots is followed by "C" at
  // 244.5, which the printer puts on dot 245, so "(" takes the code that
  // is 15 dots wide (255). The string escapes the parentheses and the
  // backslash; "a", which the font lacks, leaves a gap: the next "A" starts
  // another run, on dot 301. The next line is 31 dots down, where 758 units
  // round it.
  EXPECT_NE(content.find("/F0 320 Tf\n4848 78624 Td(AB\xff" "C\\)\\\\)Tj\n"
                         "2376 0 Td(A)Tj\n-2376 -744 Td(A)Tj\nET\n"),
            std::string::npos)
      << content;
}

// The glyph procedures each font's CharProcs names, by object number.
std::vector<std::set<std::string>> char_procs(const std::string& pdf) {
  std::vector<std::set<std::string>> fonts;
  for (std::size_t at = pdf.find("/CharProcs << "); at != std::string::npos;
       at = pdf.find("/CharProcs << ", at + 1)) {
    std::istringstream entries(pdf.substr(at + 14, pdf.find(">>", at) - at - 14));
    std::set<std::string>& objects = fonts.emplace_back();
    for (std::string name, object, generation, r; entries >> name >> object >> generation >> r;)
      objects.insert(object);
  }
  return fonts;
}

// A soft font printed with many pitches needs a code for each advance of
// each glyph; past 256 codes another PDF font carries on, drawing with the
// same two procedures.
TEST(PdfTest, ManyPitchesShareTheGlyphProcedures) {
  std::string job = testing::job_setup(testing::alphabet_font(), "5.050", "5.6471", 9) + "AB\r\n";
  for (int hmi = 10; hmi < 200; ++hmi) job += "\x1b&k" + std::to_string(hmi) + "HAB\r\n";
  const std::string pdf = all_objects(pdf_of(job + "\f"));
  EXPECT_EQ(count(pdf, " d1\n"), 2u);  // one procedure for A, one for B
  const auto fonts = char_procs(pdf);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].size(), 2u);
  EXPECT_EQ(fonts[0], fonts[1]);
}

// More fonts in turn than stay open: a font written out early is started
// again when it comes back, and every font a page names is in the file.
TEST(PdfTest, FontsInTurnBeyondThoseKeptOpen) {
  std::string job = testing::job_setup(testing::alphabet_font(), "5.050", "5.6471", 9);
  for (int id = 2; id <= 40; ++id)
    job += "\x1b*c" + std::to_string(id) + "D" + testing::alphabet_font();
  for (int round = 0; round < 2; ++round)
    for (int id = 1; id <= 40; ++id) job += "\x1b(" + std::to_string(id) + "XAB";
  const auto objects = objects_of(pdf_of(job + "\f"));
  std::size_t fonts = 0;
  for (const auto& [number, body] : objects) fonts += count(body, "/Subtype /Type3");
  EXPECT_GT(fonts, 40u);
  const std::string pdf = all_objects(pdf_of(job + "\f"));
  std::size_t at = pdf.find("/Font << ");
  ASSERT_NE(at, std::string::npos);
  std::istringstream names(pdf.substr(at + 9, pdf.find(">>", at + 9) - at - 9));
  std::size_t named = 0;
  for (std::string name, object, generation, r; names >> name >> object >> generation >> r;) {
    ++named;
    EXPECT_EQ(objects.at(std::stoi(object)).rfind("<< /Type /Font", 0), 0u) << name;
  }
  EXPECT_EQ(named, fonts);
}

// Pages are written while the next one is drawn. A glyph, or a whole
// font, downloaded again after a page is handed on leaves that page drawn
// with the glyph it had: one procedure for each of the eight A's printed.
TEST(PdfTest, GlyphsDownloadedAgainBetweenPages) {
  std::string job = testing::job_setup(testing::alphabet_font(), "5.050", "5.6471", 9);
  for (int width = 2; width <= 7; ++width)
    job += "A\f" + testing::character({'A', 1, 10, width, 10});
  job += "A\f\x1b*c1D" + testing::alphabet_font() + "\x1b(1XA\f\x1b" "E";
  const std::string pdf = all_objects(pdf_of(job));
  EXPECT_EQ(count(pdf, " d1\n"), 8u);
  for (int width = 2; width <= 7; ++width)
    EXPECT_NE(pdf.find(" " + std::to_string((1 + width) * 24) + " 240 d1\n"), std::string::npos)
        << width;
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
