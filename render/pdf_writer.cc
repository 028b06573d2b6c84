#include "render/pdf_writer.h"

#include <array>
#include <cstdint>
#include <utility>

#include "render/reading_order.h"

namespace tessel::render {
namespace {

// Builds the text object of a page. User space is in the printer's units
// (1/7200 inch), so every position is a whole number, and every glyph
// stands on a whole dot. Runs of glyphs on one baseline go into one TJ; a
// glyph is as wide as its font's first HMI cut to whole dots, so a row of
// text needs a positioning number only where the printer's rounding gives
// a glyph one dot more (every eighth glyph at 14.125 dots), a gap too small
// for text extraction to see a space. Blanks are drawn like any character,
// and text extraction finds the spaces where they are.
class TextBuilder {
 public:
  TextBuilder(std::string& out, PdfFonts& fonts) : out_(out), fonts_(fonts) {}

  // A glyph of the font at (x, y) units.
  void add(int font, int code, int x, int y) {
    if (font != font_ || y != y_ || !in_run_) start_run(font, x, y);
    if (x != pen_) {
      close_string();
      append_number(out_, static_cast<double>(pen_ - x) * 1000 / size_);
    }
    put(code);
    pen_ = x + fonts_.advance(font);
  }

  void end_run() {
    if (!in_run_) return;
    close_string();
    out_ += "]TJ\n";
    in_run_ = false;
  }

 private:
  void start_run(int font, int x, int y) {
    end_run();
    if (font != font_) {
      size_ = fonts_.size(font);
      out_ += "/F";
      append_integer(out_, font);
      out_ += ' ';
      append_integer(out_, size_);
      out_ += " Tf\n";
      font_ = font;
    }
    append_integer(out_, x - line_x_);
    out_ += ' ';
    append_integer(out_, y - y_);
    out_ += " Td[";
    line_x_ = x;
    pen_ = x;
    y_ = y;
    in_run_ = true;
  }

  void put(int code) {
    if (!in_string_) out_ += '(';
    in_string_ = true;
    if (kEscaped[static_cast<std::size_t>(code)]) {
      out_ += '\\';
      if (code == '\r') code = 'r';
      if (code == '\n') code = 'n';
    }
    out_ += static_cast<char>(code);
  }

  // Bytes a literal string must escape: its delimiters, the backslash, and
  // the line ends, which a reader would otherwise normalise.
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (char c : {'(', ')', '\\', '\r', '\n'}) escaped[static_cast<unsigned char>(c)] = true;
    return escaped;
  }();
  void close_string() {
    if (in_string_) out_ += ')';
    in_string_ = false;
  }

  std::string& out_;
  PdfFonts& fonts_;
  int font_ = -1;
  int size_ = 1;
  int line_x_ = 0;
  int y_ = 0;
  int pen_ = 0;
  bool in_run_ = false;
  bool in_string_ = false;
};

std::string points(int dots) {
  std::string text;
  append_number(text, dots * 0.24);
  return text;
}

}  // namespace

PdfWriter::PdfWriter(ByteWriter& out, const Paper& paper, DocumentInfo info)
    : paper_(paper), info_(std::move(info)), document_(out), fonts_(document_) {}

std::string PdfWriter::content(const Page& page, std::set<int>& fonts_used) {
  content_ = "0.01 0 0 0.01 0 0 cm\nBT\n";
  TextBuilder text(content_, fonts_);
  for (const Mark* mark : reading_order(page, paper_)) {
    const Glyph& glyph = *mark->glyph;
    int font = fonts_.font_for(*mark->font, glyph, mark->advance);
    fonts_used.insert(font);
    // On the dot the printer puts it, so that its rectangles fall on whole
    // pixels at 300 dpi.
    text.add(font, glyph.code, to_dot(mark->x) * kUnitsPerDot,
             (paper_.height - to_dot(mark->y)) * kUnitsPerDot);
  }
  text.end_run();
  content_ += "ET\n";
  return content_;
}

void PdfWriter::page(const Page& page) {
  std::set<int> fonts_used;
  int contents = document_.reserve();
  document_.stream(contents, "", content(page, fonts_used), true);

  std::string body = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + points(paper_.width) +
                     ' ' + points(paper_.height) + "] /Contents " + std::to_string(contents) +
                     " 0 R\n/Resources << /Font << ";
  for (int font : fonts_used)
    body += "/F" + std::to_string(font) + ' ' + std::to_string(fonts_.object(font)) + " 0 R ";
  body += ">> >> >>";
  int object = document_.reserve();
  document_.object(object, body);
  page_objects_.push_back(object);
}

void PdfWriter::finish() {
  fonts_.finish();
  std::string kids;
  for (int object : page_objects_) kids += std::to_string(object) + " 0 R ";
  document_.object(PdfDocument::kPages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                            std::to_string(page_objects_.size()) + " >>");
  document_.object(PdfDocument::kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
  int info = document_.reserve();
  document_.object(info, info_dictionary(info_));
  document_.finish(info);
}

}  // namespace tessel::render
