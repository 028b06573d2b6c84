#include "printer/font.h"

#include <algorithm>

#include "job/exit.h"
#include "job/job.h"
#include "printer/font_check.h"

namespace tessel {
namespace {

constexpr char kSubstituteFrom = 26;
constexpr char kSubstituteTo = 30;

std::string font_path(const Job& job, const std::string& name) {
  return job.program_path.substr(0, job.program_dir_length) + name;
}

bool try_open(Job& job, const std::string& path) {
  job.printer.font_stream = open_file_source(path);
  job.printer.font_path = path;
  return job.printer.font_stream != nullptr;
}

[[noreturn]] void refuse_font(Job& job) {
  job.console.write(format("cannot read font file %s\n", job.printer.font_path.c_str()));
  finish_and_exit(job, 1);
}

// Reads the whole font file and closes it; a read error or a download
// command cut short ends the run before anything reaches the printer.
void load_font(Job& job) {
  std::string bytes;
  char chunk[1 << 14];
  for (;;) {
    ssize_t got = job.printer.font_stream->read(chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) refuse_font(job);
    bytes.append(chunk, static_cast<size_t>(got));
  }
  job.printer.font_stream.reset();
  if (!download_commands_complete(bytes)) refuse_font(job);
  job.printer.font_bytes = std::move(bytes);
}

}  // namespace

std::string font_file_name(int lines_per_page, int biasfont, bool thin) {
  int index = std::clamp(lines_per_page / 10, 0, 24);
  // Not wrapped at 16 bits: a huge bias must still pick the end it points at.
  int digit = std::clamp(font_digit_table[index] - '0' + biasfont, 1, 8);
  std::string name = "1fons.2cl";
  name[0] = static_cast<char>('0' + digit);
  name[4] = thin ? 's' : 't';
  return name;
}

void open_font_file(Job& job) {
  const Settings& s = job.settings;
  bool opened = s.thinfont != 0 &&
                try_open(job, font_path(job, font_file_name(s.lines_per_page, s.biasfont, true)));
  if (!opened &&
      !try_open(job, font_path(job, font_file_name(s.lines_per_page, s.biasfont, false)))) {
    job.console.write(format("cannot open font file %s\n", job.printer.font_path.c_str()));
    finish_and_exit(job, 1);
  }
  load_font(job);
  job.console.write(format("using font: %s\n", job.printer.font_path.c_str()));
}

void reopen_font_file(Job& job) {
  if (!try_open(job, job.printer.font_path)) {
    job.console.write(format("cannot open font file %s\n", job.printer.font_path.c_str()));
    finish_and_exit(job, 1);
  }
  load_font(job);
}

void download_font(Job& job) {
  std::string bytes = std::move(job.printer.font_bytes);
  std::replace(bytes.begin(), bytes.end(), kSubstituteFrom, kSubstituteTo);
  job.printer.output_stream->write_raw(bytes);
}

}  // namespace tessel
