// tessel-render: draws the pages of a TESSEL print job, a PCL stream, as a
// 300-dpi PCL 5 printer would, into a PDF file or PNG pictures.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pcl/byte_reader.h"
#include "render/options.h"
#include "render/output_files.h"
#include "render/paper.h"
#include "render/pdf_info.h"
#include "render/pdf_writer.h"
#include "render/png_writer.h"
#include "render/render.h"
#include "render/render_error.h"
#include "render/signal_cleanup.h"
#include "render/version.h"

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

// PDF bytes would only upset a terminal, as gzip says of its own data.
void refuse_terminal(const Options& options) {
  if (!options.png() && options.output.empty() && ::isatty(STDOUT_FILENO))
    throw RenderError("will not write PDF data to a terminal; use -o FILE.pdf or a pipe");
}

std::string default_title(const std::string& input) {
  if (input == "-") return "standard input";
  std::string::size_type slash = input.rfind('/');
  return slash == std::string::npos ? input : input.substr(slash + 1);
}

// SOURCE_DATE_EPOCH, when set, fixes the PDF's creation date; without it
// the PDF has none, so that the same stream gives the same bytes.
std::optional<std::int64_t> creation_time() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (!epoch) return std::nullopt;
  std::int64_t seconds = 0;
  const char* end = epoch + std::strlen(epoch);
  auto [stop, error] = std::from_chars(epoch, end, seconds);
  if (error != std::errc() || stop != end || stop == epoch || !pdf_date(seconds))
    throw RenderError("SOURCE_DATE_EPOCH=" + std::string(epoch) +
                      ": expected a number of seconds since 1970");
  return seconds;
}

DocumentInfo document_info(const Options& options) {
  return DocumentInfo{options.title ? *options.title : default_title(options.input),
                      creation_time()};
}

void run(const Options& options) {
  refuse_terminal(options);
  DocumentInfo info = document_info(options);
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
    writer = std::make_unique<PdfWriter>(out, paper, std::move(info));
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
    if (options.version) {
      std::printf("tessel-render %s\n", kVersion);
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
