// tessel-render: draws the pages of a TESSEL print job, a PCL stream, as a
// 300-dpi PCL 5 printer would, into a PDF file or PNG pictures.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pcl/byte_reader.h"
#include "render/options.h"
#include "render/output_files.h"
#include "render/paper.h"
#include "render/pdf_writer.h"
#include "render/png_writer.h"
#include "render/render.h"
#include "render/render_error.h"
#include "render/signal_cleanup.h"

namespace {

using namespace tessel::render;

int open_input(const std::string& name) {
  if (name == "-") return STDIN_FILENO;
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw RenderError("cannot open " + name + ": " + std::strerror(errno));
  return fd;
}

// --paper first, then the paper the stream names, then the system's.
Paper choose_paper(const Options& options, tessel::pcl::ByteReader& in) {
  if (!options.paper.empty()) return *paper_named(options.paper);
  if (auto named = paper_of_stream(in.available())) return *named;
  return system_paper();
}

void run(const Options& options) {
  int fd = open_input(options.input);
  tessel::pcl::ByteReader in(fd);
  Paper paper = choose_paper(options, in);
  if (in.read_error() != 0) throw input_error(in.read_error());
  OutputFiles files(fd);
  std::unique_ptr<PageSink> writer;
  if (options.png()) {
    writer = std::make_unique<PngWriter>(files, options.output, paper, options.dpi);
  } else {
    ByteWriter& out =
        options.output.empty() ? files.open_standard_output() : files.open(options.output);
    writer = std::make_unique<PdfWriter>(out, paper);
  }
  PageRange range(*writer, options.first_page, options.last_page);
  render(in, paper, range);
  files.commit();
  if (fd != STDIN_FILENO) ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    install_signal_cleanup();
    run(options);
  } catch (const RenderError& error) {
    std::fprintf(stderr, "tessel-render: %s\n", error.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tessel-render: out of memory\n");
    return 1;
  }
  return 0;
}
