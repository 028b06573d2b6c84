#include "render/pdf_writer.h"

#include <cstdint>

namespace tessel::render {
namespace {

constexpr int kSpace = 32;

// Builds the text object of a page: runs of glyphs on one baseline go into
// one TJ, with a positioning number wherever a glyph does not follow its
// predecessor's advance exactly. Blank spaces are left out; the gap they
// leave is what text extraction reads as space.
class TextBuilder {
 public:
  TextBuilder(std::string& out, PdfFonts& fonts) : out_(out), fonts_(fonts) {}

  void add(int font, double x, int y, int code, double advance) {
    if (font != font_ || y != y_) {
      end_run();
      if (font != font_) {
        out_ += "/F";
        append_integer(out_, font);
        out_ += ' ';
        append_integer(out_, fonts_.em(font));
        out_ += " Tf\n";
        font_ = font;
        em_ = fonts_.em(font);
      }
      append_number(out_, x - line_x_);
      out_ += ' ';
      append_integer(out_, y - y_);
      out_ += " Td[";
      line_x_ = x;
      pen_ = x;
      y_ = y;
      in_run_ = true;
    }
    if (x != pen_) {
      close_string();
      append_number(out_, (pen_ - x) * 1000 / em_);
    }
    open_string();
    if (code == '(' || code == ')' || code == '\\') out_ += '\\';
    if (code == '\r') out_ += "\\r";
    else if (code == '\n') out_ += "\\n";
    else out_ += static_cast<char>(code);
    pen_ = x + advance;
  }

  void end_run() {
    if (!in_run_) return;
    close_string();
    out_ += "]TJ\n";
    in_run_ = false;
  }

 private:
  void open_string() {
    if (!in_string_) out_ += '(';
    in_string_ = true;
  }
  void close_string() {
    if (in_string_) out_ += ')';
    in_string_ = false;
  }

  std::string& out_;
  PdfFonts& fonts_;
  int font_ = -1;
  int em_ = 1;
  double line_x_ = 0;
  int y_ = 0;
  double pen_ = 0;
  bool in_run_ = false;
  bool in_string_ = false;
};

std::string points(int dots) {
  std::string text;
  append_number(text, dots * 0.24);
  return text;
}

}  // namespace

PdfWriter::PdfWriter(ByteWriter& out, const Paper& paper)
    : paper_(paper), document_(out), fonts_(document_) {}

std::string PdfWriter::content(const Page& page, std::set<int>& fonts_used) {
  content_ = "0.24 0 0 0.24 0 0 cm\nBT\n";
  TextBuilder text(content_, fonts_);
  for (const Mark& mark : page.marks) {
    const Glyph& glyph = *mark.glyph;
    if (glyph.code == kSpace && !glyph.has_ink) continue;
    int font = fonts_.font_for(*mark.font, glyph);
    fonts_used.insert(font);
    text.add(font, mark.x, paper_.height - mark.baseline, glyph.code,
             glyph.advance_quarter_dots / 4.0);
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
  document_.finish();
}

}  // namespace tessel::render
