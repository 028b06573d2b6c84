// Real TESSEL jobs through tessel-render: each character's bitmap is found
// where the page geometry puts it and nowhere else, on letter and A4; the
// PDF, read back by poppler-utils, gives the text, the page count and one
// Type 3 font; a stream it cannot draw leaves no output file.
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fontcheck/pcl_reader.h"
#include "pcl_builder.h"

namespace {

namespace fs = std::filesystem;
using tessel::pcl::GlyphImage;

const std::string kTessel = TESSEL_BINARY;
const std::string kRender = TESSEL_RENDER_BINARY;

std::string read_file(const std::string& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Result {
  int status = -1;
  std::string out;
};

// Runs a shell command; its standard output and error together.
Result shell(const std::string& command) {
  Result run;
  FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class RenderE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tessel-render-e2e-XXXXXX";
    dir_ = mkdtemp(name);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // The job's PCL, as `tessel -Z-` writes it; the text's bytes are code
  // page 437, taken as they are.
  std::string tessel(const std::string& options, const std::string& input_name,
                     const std::string& paper = "letter") {
    Result run = shell("cd " + dir_ + " && LC_ALL=C PAPERSIZE=" + paper + " " + kTessel + " -Z- " + options + " " + input_name +
                    " </dev/null 2>/dev/null >job.pcl");
    EXPECT_EQ(run.status, 0) << run.out;
    return path("job.pcl");
  }

  // A job drawn as a PDF on this paper, and its text as each extractor
  // reads it: poppler's own layout, poppler in content order, MuPDF.
  std::vector<std::pair<std::string, std::string>> pdf_text(const std::string& job,
                                                            const std::string& paper) {
    EXPECT_EQ(shell(kRender + " --paper " + paper + " -o " + path("job.pdf") + " " + job).status, 0);
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string extract : {"pdftotext", "pdftotext -raw", "mutool draw -F txt -o -"})
      texts.emplace_back(extract,
                         shell(extract + " " + path("job.pdf") + (extract[0] == 'p' ? " -" : "")).out);
    return texts;
  }

  // Every extractor reads job.txt, printed with each of `layouts` on
  // letter and on A4, as the lines numbered `expected`, in that order.
  void expect_read_in_order(const std::vector<int>& expected, std::initializer_list<const char*> layouts);

  std::string dir_;
};

// The job: L 60, W 50, M 3, F 2, numbered. Its line total 62 gives the VMI
// 505/62, sent as 8.145 (1222/7200 inch); its column total 104 the HMI
// 960/104, sent as 9.2308 (554/7200 inch). Font 8font.2cl serves L 60.
constexpr int kLines = 60, kWidth = 50, kMargin = 3, kTop = 2;
constexpr int kVmi = 1222, kHmi = 554;

std::vector<std::string> job_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 2 * kLines + 7; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    for (int c = 0; static_cast<int>(line.size()) < (i % 3 == 0 ? kWidth : 20 + i % 25); ++c)
      line += static_cast<char>('!' + (i * 7 + c) % 94);
    lines.push_back(line);
  }
  return lines;
}

struct Paper {
  std::string name;
  int width, height, logical_left, logical_width;
};
const Paper kLetter{"letter", 2550, 3300, 75, 2400};
const Paper kA4{"a4", 2480, 3507, 71, 2338};

// A page as the placement rules draw it: 1 for ink.
class ExpectedPage {
 public:
  ExpectedPage(const Paper& paper, const std::map<int, GlyphImage>& glyphs)
      : paper_(paper), glyphs_(glyphs), ink_(static_cast<std::size_t>(paper.width * paper.height)) {}

  // Text starting at column `column` of line `line` (lines counted from the
  // top of the page, columns from the logical page's left edge).
  void text(int line, int column, const std::string& text) {
    const int y = (3 * kVmi / 4 + line * kVmi + 12) / 24;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int x_units = (column + static_cast<int>(i)) * kHmi;
      if (x_units >= paper_.logical_width * 24) return;  // past the right edge
      auto glyph = glyphs_.find(static_cast<unsigned char>(text[i]));
      if (glyph == glyphs_.end()) continue;
      draw(paper_.logical_left + (x_units + 12) / 24, y, glyph->second);
    }
  }
  bool ink(int x, int y) const { return ink_[static_cast<std::size_t>(y * paper_.width + x)]; }

 private:
  void draw(int x, int baseline, const GlyphImage& g) {
    for (int j = 0; j < g.height; ++j)
      for (int i = 0; i < g.width; ++i)
        if (g.at(i, j)) {
          int px = x + g.left + i, py = baseline - g.top + j;
          if (px >= 0 && py >= 0 && px < paper_.width && py < paper_.height)
            ink_[static_cast<std::size_t>(py * paper_.width + px)] = 1;
        }
  }
  const Paper& paper_;
  const std::map<int, GlyphImage>& glyphs_;
  std::vector<std::uint8_t> ink_;
};

std::map<int, GlyphImage> font_glyphs(const std::string& file) {
  std::string bytes = read_file(file);
  auto font = tessel::pcl::read_soft_font(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  std::map<int, GlyphImage> glyphs;
  for (const auto& c : font.chars) glyphs[c.code] = c.image;
  return glyphs;
}

// Compares a rendered PNG with the expected page; returns the differences.
std::string compare(const std::string& png, const Paper& paper, const ExpectedPage& expected) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return "cannot read " + png;
  }
  std::ostringstream differences;
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (w != paper.width || h != paper.height) {
    differences << png << " is " << w << " x " << h;
  } else {
    cairo_format_t format = cairo_image_surface_get_format(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = data + y * stride;
        int level = format == CAIRO_FORMAT_A8 ? p[x] : p[4 * x];  // A8, or the blue of RGB
        bool ink = level < 128;
        if (ink != expected.ink(x, y) && count++ < 5)
          differences << png << ": (" << x << ", " << y << ") is " << (ink ? "ink" : "paper")
                      << "\n";
      }
    if (count > 0) differences << count << " pixels differ\n";
  }
  cairo_surface_destroy(surface);
  return differences.str();
}

TEST_F(RenderE2eTest, EveryCharacterLandsWhereTheGeometrySays) {
  const std::vector<std::string> lines = job_lines();
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  write_file(path("job.txt"), input);
  const std::string job = tessel("-L60 -W50 -M3 -F2 -R0 -N", "job.txt");
  const auto glyphs = font_glyphs(fs::path(kTessel).parent_path() / "8font.2cl");

  for (const Paper& paper : {kLetter, kA4}) {
    SCOPED_TRACE(paper.name);
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().extension() == ".png") fs::remove(entry.path());
    Result run = shell(kRender + " --paper " + paper.name + " -o " + path("page-%d.png") + " " + job);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(fs::exists(path("page-3.png")));  // 127 lines: two pages
    for (int page = 0; page < 2; ++page) {
      ExpectedPage expected(paper, glyphs);
      for (int r = 0; r < kLines; ++r) {
        std::size_t left = static_cast<std::size_t>(page * 2 * kLines + r);
        if (left < lines.size()) expected.text(kTop + r, kMargin, lines[left]);
        if (left + kLines < lines.size())
          expected.text(kTop + r, kMargin + kWidth + 1, lines[left + kLines]);
      }
      expected.text(kTop + kLines + 1, kMargin, "job.txt   " + std::to_string(page + 1));
      EXPECT_EQ(compare(path("page-" + std::to_string(page + 1) + ".png"), paper, expected), "");
    }
  }
}

TEST_F(RenderE2eTest, PdfGivesTheTextPagesAndOneType3Font) {
  std::string input;
  for (const std::string& line : job_lines()) input += line + "\n";
  input += "caf\x82 \xb3 \xe1 \xc9\xcd\xbb\n";  // code page 437
  write_file(path("job.txt"), input);
  const std::string job = tessel("-L60 -W50 -M3 -F2 -R0 -N", "job.txt");
  Result run = shell(kRender + " --paper letter -o " + path("job.pdf") + " " + job);
  ASSERT_EQ(run.status, 0) << run.out;

  Result info = shell("pdfinfo " + path("job.pdf"));
  EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("612 x 792 pts (letter)"), std::string::npos) << info.out;
  Result fonts = shell("pdffonts " + path("job.pdf"));
  std::istringstream font_lines(fonts.out);
  int type3 = 0, all = 0;
  for (std::string line; std::getline(font_lines, line);) {
    if (line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0) continue;
    ++all;
    if (line.find("Type 3") != std::string::npos && line.find(" yes ") != std::string::npos) ++type3;
  }
  // One font, with a face for each column and one for the footer.
  EXPECT_EQ(all, 3) << fonts.out;
  EXPECT_EQ(type3, 3) << fonts.out;

  Result text = shell("pdftotext -layout " + path("job.pdf") + " -");
  ASSERT_EQ(text.status, 0);
  for (const std::string& line : job_lines()) EXPECT_NE(text.out.find(line), std::string::npos) << line;
  EXPECT_NE(text.out.find("caf\xc3\xa9 \xe2\x94\x82 \xc3\x9f \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"),
            std::string::npos);
  // The last page's footer holds together as one line, however spaced.
  const std::size_t footer = text.out.rfind("job.txt ");
  ASSERT_NE(footer, std::string::npos) << text.out;
  EXPECT_EQ(text.out.substr(text.out.find_first_not_of(' ', footer + 7), 2), "2\n") << text.out;
}

// Under a process limit the PDF writer's thread cannot start; the objects
// are then written in turn, the same bytes.
TEST_F(RenderE2eTest, PdfWithoutAThreadIsTheSame) {
  std::string input;
  for (const std::string& line : job_lines()) input += line + "\n";
  write_file(path("job.txt"), input);
  const std::string job = tessel("-L60 -W50 -N", "job.txt");
  ASSERT_EQ(shell(kRender + " --paper letter -o " + path("a.pdf") + " " + job).status, 0);
  Result run = shell("LD_PRELOAD=" TESSEL_FAULT_SHIM " TESSEL_FAULT_THREAD=1 "
                     "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 " +
                     kRender + " --paper letter -o " + path("b.pdf") + " " + job);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(shell("cmp " + path("a.pdf") + " " + path("b.pdf")).status, 0);
}

TEST_F(RenderE2eTest, PagesPaperAndResolution) {
  std::string lines;
  for (int i = 0; i < 150; ++i) lines += "line " + std::to_string(i) + "\n";
  write_file(path("job.txt"), lines);  // two pages of 2 x 50 rows
  const std::string job = tessel("-L50", "job.txt");
  Result pdf = shell(kRender + " --pages 2 -o " + path("two.pdf") + " --paper a4 " + job +
                  " && pdfinfo " + path("two.pdf"));
  EXPECT_NE(pdf.out.find("Pages:           1\n"), std::string::npos) << pdf.out;
  // A4's 841.68 pt a thousandth short, so that no viewer rounds it up to
  // another row of dots.
  EXPECT_NE(pdf.out.find("595.199 x 841.679 pts (A4)"), std::string::npos) << pdf.out;
  // Without --paper, the system's paper size as libpaper reads it.
  write_file(path("papersize"), "a4\n");
  Result system = shell("env -u PAPERSIZE PAPERCONF=" + path("papersize") + " " + kRender + " < " + job +
                     " | pdfinfo -");
  EXPECT_NE(system.out.find("(A4)"), std::string::npos) << system.out;
  Result png = shell(kRender + " --paper letter --dpi 150 --pages 1-1 -o " + path("p-%d.png") + " " + job);
  EXPECT_EQ(png.status, 0) << png.out;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path("p-1.png").c_str());
  EXPECT_EQ(cairo_image_surface_get_width(surface), 1275);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 1650);
  cairo_surface_destroy(surface);
  EXPECT_FALSE(fs::exists(path("p-2.png")));
}

// A job made for A4 names its paper, which the renderer takes over the
// system's; --paper still wins. Every character of the widest rows is on
// the A4 page, where the columns of a letter job run off its right edge.
TEST_F(RenderE2eTest, A4JobsNameTheirPaperAndFitIt) {
  std::string row(90, 'x');
  row.back() = 'Z';
  std::string text;
  for (int i = 0; i < 192; ++i) text += row + "\n";
  write_file(path("job.txt"), text);
  const std::string a4 = tessel("-W90", "job.txt", "a4");
  const std::string system = "PAPERSIZE=letter " + kRender;
  Result info = shell(system + " -o " + path("a4.pdf") + " " + a4 + " && pdfinfo " + path("a4.pdf"));
  EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
  Result forced = shell(system + " --paper letter " + a4 + " | pdfinfo -");
  EXPECT_NE(forced.out.find("(letter)"), std::string::npos) << forced.out;
  auto right_rows_ending = [&](const std::string& pdf) {
    std::istringstream lines(shell("pdftotext -layout " + pdf + " -").out);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
      if (line.size() > 90 && line.substr(line.size() - 2) == "xZ") ++count;
    return count;
  };
  EXPECT_EQ(right_rows_ending(path("a4.pdf")), 96);
  const std::string letter = tessel("-W90", "job.txt", "letter");
  ASSERT_EQ(shell(kRender + " --paper a4 -o " + path("letter.pdf") + " " + letter).status, 0);
  EXPECT_EQ(right_rows_ending(path("letter.pdf")), 0);
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[at + i]);
  return n;
}

// The chunks of a PNG file by type, each chunk's data.
std::multimap<std::string, std::string> png_chunks(const std::string& bytes) {
  std::multimap<std::string, std::string> chunks;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    std::uint32_t length = big_endian(bytes, at);
    chunks.emplace(bytes.substr(at + 4, 4), bytes.substr(at + 8, length));
    at += 12 + length;
  }
  return chunks;
}

// Viewers take a picture's size from its resolution; a page that holds only
// black and white needs one bit a pixel, as at whole multiples of 300 dpi.
TEST_F(RenderE2eTest, PngCarriesItsResolutionAndOneBitWhenBlackAndWhite) {
  write_file(path("job.txt"), "Resolution\n");
  const std::string job = tessel("-L50", "job.txt");
  const struct {
    int dpi;
    std::uint32_t dots_per_metre;
    int bit_depth;
  } cases[] = {{300, 11811, 1}, {600, 23622, 1}, {150, 5906, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    Result run = shell(kRender + " --paper letter --dpi " + std::to_string(c.dpi) + " -o " +
                       path("p-%d.png") + " " + job);
    ASSERT_EQ(run.status, 0) << run.out;
    auto chunks = png_chunks(read_file(path("p-1.png")));
    ASSERT_EQ(chunks.count("IHDR"), 1u);
    EXPECT_EQ(chunks.find("IHDR")->second[8], c.bit_depth);
    ASSERT_EQ(chunks.count("pHYs"), 1u);
    const std::string phys = chunks.find("pHYs")->second;
    ASSERT_EQ(phys.size(), 9u);
    EXPECT_EQ(big_endian(phys, 0), c.dots_per_metre);
    EXPECT_EQ(big_endian(phys, 4), c.dots_per_metre);
    EXPECT_EQ(phys[8], 1);  // the metre
  }
}

// Producer, title and, only when SOURCE_DATE_EPOCH fixes it, a creation date.
TEST_F(RenderE2eTest, PdfDocumentInformation) {
  write_file(path("job.txt"), "Information\n");
  const std::string job = tessel("-L50", "job.txt");
  const struct {
    std::string how;
    std::string title;
    std::string date;
  } cases[] = {
      {kRender + " " + job, "job.pcl", ""},
      {kRender + " < " + job, "standard input", ""},
      {kRender + " --title 'R\xc3\xa9sum\xc3\xa9 (draft)' " + job, "R\xc3\xa9sum\xc3\xa9 (draft)", ""},
      {"SOURCE_DATE_EPOCH=1700000000 " + kRender + " " + job, "job.pcl",
       "CreationDate:    Tue Nov 14 22:13:20 2023 UTC\n"},
  };
  for (const auto& c : cases) {
    Result info = shell("env -u SOURCE_DATE_EPOCH TZ=UTC " + c.how + " | pdfinfo -");
    EXPECT_NE(info.out.find("Title:           " + c.title + "\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Producer:        tessel-render " TESSEL_VERSION "\n"), std::string::npos)
        << info.out;
    if (c.date.empty()) {
      EXPECT_EQ(info.out.find("CreationDate:"), std::string::npos) << info.out;
    } else {
      EXPECT_NE(info.out.find(c.date), std::string::npos) << info.out;
    }
  }
  Result bad = shell("SOURCE_DATE_EPOCH=soon " + kRender + " -o " + path("x.pdf") + " " + job);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "tessel-render: SOURCE_DATE_EPOCH=soon: expected a number of seconds since 1970\n");
}

TEST_F(RenderE2eTest, VersionAndNoPdfOnATerminal) {
  Result version = shell(kRender + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tessel-render " TESSEL_VERSION "\n");
  EXPECT_NE(shell(kRender + " --help").out.find("--version"), std::string::npos);

  write_file(path("job.txt"), "Terminal\n");
  const std::string job = tessel("-L50", "job.txt");
  // script(1) gives the program a terminal for its standard output.
  Result tty = shell("script -qec '" + kRender + " " + job + "' /dev/null");
  EXPECT_EQ(tty.status, 1);
  EXPECT_NE(tty.out.find("tessel-render: will not write PDF data to a terminal; use -o FILE.pdf "
                         "or a pipe"),
            std::string::npos)
      << tty.out;
  EXPECT_EQ(tty.out.find("%PDF"), std::string::npos);
  Result named = shell("script -qec '" + kRender + " -o /dev/tty " + job + "' /dev/null");
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.out.find("tessel-render: will not write to the terminal /dev/tty; use -o with a "
                           "file or a pipe"),
            std::string::npos)
      << named.out;
  EXPECT_EQ(named.out.find("%PDF"), std::string::npos);
}

// The ink of a PNG picture, 1 for ink.
std::vector<std::uint8_t> png_ink(const std::string& png, int& width, int& height) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
  width = cairo_image_surface_get_width(surface);
  height = cairo_image_surface_get_height(surface);
  std::vector<std::uint8_t> ink;
  cairo_format_t format = cairo_image_surface_get_format(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = data + y * stride;
      ink.push_back((format == CAIRO_FORMAT_A8 ? p[x] : p[4 * x]) < 128);
    }
  cairo_surface_destroy(surface);
  return ink;
}

// The ink of a binary PBM (P4) or PGM (P5) picture, as Ghostscript,
// poppler and MuPDF write them: a header of whitespace-separated fields, comments
// allowed, then the pixels.
std::vector<std::uint8_t> pnm_ink(const std::string& file, int& width, int& height) {
  std::string bytes = read_file(file);
  std::istringstream header(bytes);
  std::string kind, field;
  std::vector<int> numbers;
  header >> kind;
  while (numbers.size() < (kind == "P4" ? 2u : 3u) && header >> field) {
    if (field[0] == '#') {
      std::getline(header, field);
      continue;
    }
    numbers.push_back(std::stoi(field));
  }
  header.get();
  width = numbers.at(0);
  height = numbers.at(1);
  std::size_t at = static_cast<std::size_t>(header.tellg());
  std::vector<std::uint8_t> ink;
  const std::size_t row = kind == "P4" ? static_cast<std::size_t>(width + 7) / 8 : static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = at + static_cast<std::size_t>(y) * row;
      if (kind == "P4")
        ink.push_back((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(x / 8)]) >> (7 - x % 8)) & 1);
      else
        ink.push_back(static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(x)]) < 128);
    }
  return ink;
}

// The input lines' numbers, "L0007", in the order a text extractor gives them.
std::vector<int> line_numbers(const std::string& text) {
  std::vector<int> numbers;
  for (std::size_t at = text.find('L'); at != std::string::npos; at = text.find('L', at + 1))
    if (at + 5 <= text.size() && std::all_of(text.begin() + static_cast<long>(at) + 1,
                                             text.begin() + static_cast<long>(at) + 5, ::isdigit))
      numbers.push_back(std::stoi(text.substr(at + 1, 4)));
  return numbers;
}

// Input lines "L0000 wraps xxx..." of many lengths, as text extraction
// can find them again.
std::string numbered_lines(int count) {
  std::string input;
  for (int i = 0; i < count; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "L%04d", i);
    input.append(number).append(" wraps ");
    input.append(static_cast<std::size_t>(i % 7) * 9, 'x').append("\n");
  }
  return input;
}

// Lines 0 to count - 1.
std::vector<int> first_numbers(int count) {
  std::vector<int> numbers(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) numbers[static_cast<std::size_t>(i)] = i;
  return numbers;
}

// Each input line's first two words, as text extraction finds them
// again: a lost blank or a line torn apart loses some.
int lines_intact(const std::string& text, int count) {
  int intact = 0;
  for (int i = 0; i < count; ++i) {
    char words[16];
    std::snprintf(words, sizeof words, "L%04d wraps", i);
    if (text.find(words) != std::string::npos) ++intact;
  }
  return intact;
}

// Two columns and a footer a page: text extraction (poppler's own layout
// and in content order, MuPDF's) reads the left column, then the right,
// then the footer, on wide and narrow layouts, where full rows leave the
// columns a cell apart, with a right margin, which the stream does not
// tell, and with a pitch that fits letter and A4 rows alike; every line
// keeps its blanks.
TEST_F(RenderE2eTest, PdfReadsColumnByColumn) {
  // Line 6 wraps in a 50-column layout: its first row fills the column.
  // Letter's 110 columns at 524 units are also a whole 107 on A4.
  const std::string kFullRow50 = "L0006 wraps " + std::string(38, 'x');
  write_file(path("job.txt"), numbered_lines(250));
  const std::vector<int> expected = first_numbers(250);
  const struct {
    std::string paper, options, last_of_page_one;
    std::string full_row;  // a row that fills the left column, when one does
  } layouts[] = {{"letter", "-N -L60 -W90", "L0119", ""},
                 {"a4", "-N -L60 -W90", "L0119", ""},
                 {"letter", "-N -L60 -W50 -M3", "L0093", kFullRow50},
                 {"a4", "-N -L60 -W80 -R8", "L0119", ""},
                 {"letter", "-N -L96 -W80", "L0191", ""},
                 {"letter", "-N -L150 -W80", "L0249", ""},
                 {"letter", "-N -L50 -W80", "L0099", ""},
                 {"letter", "-N -L200 -W50", "L0249", kFullRow50},
                 {"letter", "-N -L60 -W50", "L0093", kFullRow50}};
  for (const auto& [paper, options, last_of_page_one, full_row] : layouts) {
    SCOPED_TRACE(paper + " " + options);
    for (const auto& [extract, text] : pdf_text(tessel(options, "job.txt", paper), paper)) {
      EXPECT_EQ(lines_intact(text, 250), 250) << extract;
      if (!full_row.empty()) {
        EXPECT_NE(text.find(full_row + "\n"), std::string::npos) << extract;
      }
      EXPECT_EQ(line_numbers(text), expected) << extract;
      const std::size_t footer = text.find("job.txt");
      EXPECT_GT(footer, text.find(last_of_page_one)) << extract;
      EXPECT_LT(footer, text.find("L", text.find(last_of_page_one) + 1)) << extract;
    }
  }
}

void RenderE2eTest::expect_read_in_order(const std::vector<int>& expected,
                                         std::initializer_list<const char*> layouts) {
  for (const std::string paper : {"letter", "a4"})
    for (const std::string options : layouts) {
      SCOPED_TRACE(paper + " " + options);
      for (const auto& [extract, text] : pdf_text(tessel(options, "job.txt", paper), paper))
        EXPECT_EQ(line_numbers(text), expected) << extract;
    }
}

// A last page whose right column holds a few lines beside a full left
// column: poppler's own layout takes each short left line for a block of
// its own, and those with no right-column text beside them were read after
// the right column (widened to the footer's width by its reading-order
// rule), until the footer stopped reaching into the right column on such
// pages.
TEST_F(RenderE2eTest, PdfReadsALastPageWithAShortRightColumnInOrder) {
  write_file(path("job.txt"), numbered_lines(185));
  expect_read_in_order(first_numbers(185), {"-N -L60 -W80"});
}

// Paragraphs of one to nine lines, one or two lines left empty between
// them: a column's line beside an empty row of the other column has no
// text of that column beside it, and poppler's own layout widened its
// block to the width of the blocks below it and read it after the other
// column's lines above it, until the columns' glyphs reached two rows down
// for it.
TEST_F(RenderE2eTest, PdfReadsParagraphsInOrder) {
  static const int kSizes[] = {3, 1, 5, 2, 7, 4, 9, 6, 8}, kGaps[] = {1, 1, 2};
  std::string input;
  std::vector<int> expected;
  for (int paragraph = 0; expected.size() < 300; ++paragraph) {
    for (int i = 0; i < kSizes[paragraph % 9]; ++i) {
      const int n = static_cast<int>(expected.size());
      char number[8];
      std::snprintf(number, sizeof number, "L%04d", n);
      input.append(number).append(" wraps ").append(static_cast<std::size_t>(n % 7) * 9, 'x') += '\n';
      expected.push_back(n);
    }
    input.append(static_cast<std::size_t>(kGaps[paragraph % 3]), '\n');
  }
  write_file(path("job.txt"), input);
  expect_read_in_order(expected, {"-L55 -W90", "-L60 -W80"});
}

// Fixpage: source pages of 66 lines in blocks of 68 rows, three to a
// column, so that both columns' blocks begin on the same rows, two empty
// rows below the blocks above them. poppler's own layout took each pair
// of blocks side by side above the next pair for a table and read it row
// by row, the left column's block, then the right's beside it, until the
// left column's glyphs reached higher and lower than the right's.
TEST_F(RenderE2eTest, PdfReadsFixpageBlocksColumnByColumn) {
  write_file(path("job.txt"), numbered_lines(500));
  expect_read_in_order(first_numbers(500), {"-X3", "-X3 -W90"});
}

// A table whose second column stands a tab away, rules of hyphens, and
// lines a tab in, in turn: text extraction keeps each row whole and as it
// was, rather than reading the tab's gap as the edge of a column and the
// rows on either side of it apart, or taking a row that ends in a hyphen
// for a word broken in two, dropping the hyphen and running the next row on
// (a row that ends in a hyphen reads with a space after it). In the right
// column, a line's tab and the blanks before it in the row are one run that
// the columns part.
TEST_F(RenderE2eTest, PdfKeepsEachRowWhole) {
  static const char* const kInput[] = {"L%04d\tA%04d\n", "L%04d ----\n", "\tL%04d\n"};
  static const char* const kRead[] = {"L%04d   A%04d\n", "L%04d ----\n", "        L%04d\n"};
  std::string input, expected;
  for (int i = 0; i < 250; ++i) {
    char row[32];
    std::snprintf(row, sizeof row, kInput[i % 3], i, i);
    input += row;
    std::snprintf(row, sizeof row, kRead[i % 3], i, i);
    expected += row;
  }
  write_file(path("job.txt"), input);
  for (const std::string paper : {"letter", "a4"})
    for (const std::string options : {"-N -L60 -W90", "-N -L96 -W50"}) {
      SCOPED_TRACE(paper + " " + options);
      for (const auto& [extract, text] : pdf_text(tessel(options, "job.txt", paper), paper)) {
        std::string rows;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
          line.erase(0, line.find_first_not_of('\f'));  // where a page begins
          line.erase(line.find_last_not_of(' ') + 1);
          const std::size_t first = line.find_first_not_of(' ');
          if (first != std::string::npos && line[first] == 'L') rows += line + "\n";
        }
        EXPECT_EQ(rows, expected) << extract;
      }
    }
}

// The glyphs, rectangles on whole dots, come out of Ghostscript, poppler
// and MuPDF rasterising the PDF at 300 dpi as the PNG's very pixels: on
// letter and A4, with pitches of whole and fractional dots, large type and
// small, and a line spacing that is a rounding tie.
TEST_F(RenderE2eTest, PdfRastersAsThePngInEveryViewer) {
  write_file(path("job.txt"), numbered_lines(250));
  const struct {
    std::string paper, options;
  } layouts[] = {
      {"letter", "-N -L60 -W90"},
      {"a4", "-N -L60 -W50 -M3"},
      {"a4", "-N -L240 -W90"},
      {"letter", "-N -L89 -F4"},
  };
  // Each draws the first page; poppler's anti-aliased grey is taken at
  // half way (its -mono output is the same, but slow).
  const struct {
    std::string command, picture;
  } rasterisers[] = {
      {"gs -q -dNOPAUSE -dBATCH -dLastPage=1 -sDEVICE=pbmraw -r300 -o " + path("r.pbm") + " PDF",
       "r.pbm"},
      {"pdftoppm -gray -r 300 -singlefile -l 1 PDF " + path("r"), "r.pgm"},
      {"mutool draw -q -r 300 -A 0 -o " + path("r.pbm") + " PDF 1", "r.pbm"},
  };
  for (const auto& [paper, options] : layouts) {
    SCOPED_TRACE(paper + " " + options);
    const std::string job = tessel(options, "job.txt", paper);
    const std::string render = kRender + " --paper " + paper;
    ASSERT_EQ(shell(render + " -o " + path("job.pdf") + " " + job).status, 0);
    ASSERT_EQ(shell(render + " --pages 1-1 -o " + path("page-%d.png") + " " + job).status, 0);
    int width = 0, height = 0;
    const auto ours = png_ink(path("page-1.png"), width, height);
    for (const auto& [command, picture] : rasterisers) {
      std::string raster = command;
      raster.replace(raster.find("PDF"), 3, path("job.pdf"));
      SCOPED_TRACE(raster);
      ASSERT_EQ(shell(raster).status, 0);
      int raster_width = 0, raster_height = 0;
      const auto theirs = pnm_ink(path(picture), raster_width, raster_height);
      ASSERT_EQ(raster_width, width);
      ASSERT_EQ(raster_height, height);
      std::size_t differ = 0;
      for (std::size_t i = 0; i < ours.size(); ++i) differ += ours[i] != theirs[i];
      EXPECT_EQ(differ, 0u);
    }
  }
}

// A stream it cannot draw: a message naming the command and its offset,
// exit status 1, and neither the output file nor a temporary one.
TEST_F(RenderE2eTest, RefusedStreamsLeaveNoOutput) {
  write_file(path("job.txt"), "text\n");
  const std::string pcl = read_file(tessel("", "job.txt"));
  const std::size_t text_at = pcl.find("text");
  // A character wider than a picture can be, on the first page or the second.
  const std::string too_wide = tessel::render::testing::character({'A', 0, 0, 40000, 1});
  const std::string too_wide_at = std::to_string(text_at + 6);
  struct Case {
    std::string stream;
    std::string message;
    bool png_only = false;
  } cases[] = {
      {pcl.substr(0, 100), "the stream ends inside the data of ESC)s"},
      {"some text\f", "text with no downloaded font selected at byte 0"},
      {pcl.substr(0, text_at) + "\x1b*p100X" + pcl.substr(text_at),
       "unsupported command ESC*p100X at byte " + std::to_string(text_at)},
      {pcl.substr(0, text_at) + "\x1b(s9000000000W", "data length 9000000000 of ESC(s9000000000W exceeds 32767"},
      {"\x1b" "E", "the stream prints no page"},
      {pcl.substr(0, text_at) + too_wide + "A\f",
       "a character of 40000 x 1 dots, too large for a picture, at byte " + too_wide_at, true},
      {pcl.substr(0, text_at) + too_wide + "B\fA\f",
       "a character of 40000 x 1 dots, too large for a picture, at byte " + too_wide_at, true},
  };
  for (const Case& c : cases) {
    write_file(path("bad.pcl"), c.stream);
    for (const std::string output : {"out.pdf", "out-%d.png"}) {
      if (c.png_only && output == "out.pdf") continue;
      Result run = shell(kRender + " -o " + path(output) + " " + path("bad.pcl"));
      EXPECT_EQ(run.status, 1) << output;
      EXPECT_EQ(run.out.rfind("tessel-render: " + c.message, 0), 0u) << run.out;
      std::vector<std::string> left;
      for (const auto& entry : fs::directory_iterator(dir_)) {
        std::string name = entry.path().filename();
        if (name != "job.txt" && name != "job.pcl" && name != "bad.pcl") left.push_back(name);
      }
      EXPECT_TRUE(left.empty()) << left.front();
    }
  }
}

// The names in a directory that start with a dot: temporary files.
std::vector<std::string> hidden_files(const std::string& dir) {
  std::vector<std::string> hidden;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string()[0] == '.') hidden.push_back(entry.path().filename());
  return hidden;
}

// Runs a shell script in a fresh directory of its own, with $R the renderer
// (letter paper) and $J a job.
Result in_fresh_directory(const std::string& dir, const std::string& job, const std::string& script) {
  fs::create_directory(dir);
  return shell("cd " + dir + " && export R='" + kRender + " --paper letter' J=" + job + " && " +
               script);
}

// Where -o leads: a device or a FIFO is written to, a symbolic link written
// through, a file with another hard link written into; a file replaced keeps
// its mode and owner; a name as long as the directory allows is written.
TEST_F(RenderE2eTest, OutputGoesWhereTheNameLeads) {
  write_file(path("job.txt"), "text\n");
  const std::string job = tessel("", "job.txt");
  const std::string longest = std::string(251, 'a') + ".pdf";
  struct Case {
    std::string what;
    std::string script;
    bool as_root = false;
  } cases[] = {
      {"a device", "mknod mynull c 1 3 && $R -o mynull $J && test -c mynull", true},
      {"a FIFO",
       "mkfifo fifo && { timeout 10 cat fifo > got & } && $R -o fifo $J && wait && test -p fifo && "
       "grep -q '%%EOF' got"},
      {"a link to a device", "ln -s /dev/null out.pdf && $R -o out.pdf $J && test -L out.pdf"},
      {"a link to a file",
       "echo old > real.pdf && ln -s real.pdf out.pdf && $R -o out.pdf $J && test -L out.pdf && "
       "grep -q '%%EOF' real.pdf"},
      {"a link to no file yet",
       "ln -s new.pdf out.pdf && $R -o out.pdf $J && test -L out.pdf && grep -q '%%EOF' new.pdf"},
      {"a file with another link",
       "echo old > a.pdf && ln a.pdf out.pdf && $R -o out.pdf $J && test $(stat -c %h a.pdf) = 2 && "
       "grep -q '%%EOF' a.pdf"},
      {"a private file",
       "echo old > out.pdf && chmod 600 out.pdf && $R -o out.pdf $J && test $(stat -c %a out.pdf) = 600"},
      {"another user's file",
       "echo old > out.pdf && chown 1234:5678 out.pdf && $R -o out.pdf $J && "
       "test $(stat -c %u:%g out.pdf) = 1234:5678", true},
      {"a name of 255 characters", "$R -o " + longest + " $J && grep -q '%%EOF' " + longest},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.as_root && geteuid() != 0) continue;
    const std::string dir = path("case" + std::to_string(++n));
    Result run = in_fresh_directory(dir, job, c.script);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(hidden_files(dir), std::vector<std::string>{});
  }
}

// The input, by any name, is never overwritten.
TEST_F(RenderE2eTest, TheInputIsNeverTheOutput) {
  write_file(path("job.txt"), "text\n");
  const std::string job = tessel("", "job.txt");
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"$R -o s.pcl s.pcl", "s.pcl is the input"},
      {"ln -s s.pcl l.pcl && $R -o l.pcl s.pcl", "l.pcl is the input"},
      {"ln -s s.pcl l.pcl && $R -o s.pcl l.pcl", "s.pcl is the input"},
      {"ln s.pcl h.pcl && $R -o h.pcl s.pcl", "h.pcl is the input"},
      {"$R -o s.pcl < s.pcl", "s.pcl is the input"},
      {"ln -s s.pcl p-1.png && $R -o p-%d.png s.pcl", "p-1.png is the input"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string dir = path("case" + std::to_string(++n));
    Result run = in_fresh_directory(dir, job, "cp $J s.pcl && " + c.script);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "tessel-render: " + c.message + "\n");
    EXPECT_TRUE(read_file(dir + "/s.pcl") == read_file(job)) << "the input has changed";
    EXPECT_EQ(hidden_files(dir), std::vector<std::string>{});
  }
}

// Killed while it waits for the rest of its input, with a temporary file
// beside the target, it removes that file and dies of the signal.
TEST_F(RenderE2eTest, ASignalLeavesNoTemporaryFile) {
  write_file(path("job.txt"), "text\n");
  const std::string stream = read_file(tessel("", "job.txt"));
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const char* output : {"out.pdf", "out-%d.png"}) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + " " + output);
      const std::string dir = path(std::to_string(signal_number) + output);
      fs::create_directory(dir);
      int input[2];
      ASSERT_EQ(pipe(input), 0);
      pid_t pid = fork();
      if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        close(input[0]);
        close(input[1]);
        if (chdir(dir.c_str()) == 0)
          execl(kRender.c_str(), kRender.c_str(), "--paper", "letter", "-o", output, nullptr);
        _exit(127);
      }
      close(input[0]);
      // The whole job but the end of the stream: the PDF is under way, the
      // first picture written.
      EXPECT_EQ(write(input[1], stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
      for (int wait = 0; wait < 1000 && hidden_files(dir).empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_FALSE(hidden_files(dir).empty());
      kill(pid, signal_number);
      int status = 0;
      waitpid(pid, &status, 0);
      close(input[1]);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
      EXPECT_EQ(hidden_files(dir), std::vector<std::string>{});
      EXPECT_TRUE(fs::is_empty(dir));
    }
  }
}

// Past the file size limit the write fails like any other.
TEST_F(RenderE2eTest, TheFileSizeLimitIsAWriteError) {
  write_file(path("job.txt"), "text\n");
  const std::string job = tessel("", "job.txt");
  for (const std::string output : {"out.pdf", "out-%d.png"}) {
    const std::string dir = path("limit-" + output.substr(4));
    Result run = in_fresh_directory(dir, job, "ulimit -f 1 && $R -o " + output + " $J");
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_NE(run.out.find("File too large"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(dir)) << output;
  }
}

}  // namespace
