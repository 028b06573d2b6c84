/*
 * Chooses, opens, reads, checks and sends the soft font. open_font_file fills path and stream,
 * load_font turns the stream into checked bytes and closes it, and download_font sends them.
 * reopen_font_file opens the same path again for another load.
 */
#include "printer/font.h"

#include <algorithm>

#include "pcl/font_size.h"
#include "pcl/command_reader.h"
#include "pcl/font_seal.h"

namespace tessel {
namespace {

constexpr char kSubstituteFrom = 26;
constexpr char kSubstituteTo = 30;

bool try_open(FontFile& font, std::string path) {
  font.stream = open_file_source(path);
  font.path = std::move(path);
  return font.stream != nullptr;
}

}  // namespace

FontFile open_font_file(std::string_view program_dir, const Settings& s, int lines_per_page) {
  FontFile font;
  auto path = [&](bool thin) {
    return std::string(program_dir) +
           pcl::font_file_name(pcl::font_size_digit(lines_per_page, s.biasfont), thin);
  };
  // A thin file that fails to open falls through to the normal one, whose path then replaces it.
  if (s.thinfont != 0 && try_open(font, path(true))) return font;
  try_open(font, path(false));
  return font;
}

bool reopen_font_file(FontFile& font) { return try_open(font, font.path); }

FontLoad load_font(FontFile& font) {
  std::string bytes;
  char chunk[1 << 14];
  ssize_t got;
  while ((got = font.stream->read(chunk, sizeof chunk)) > 0)
    bytes.append(chunk, static_cast<size_t>(got));
  // Closed before the checks, so the file is released whether or not the font passes.
  font.stream.reset();
  if (got < 0 || !pcl::download_commands_complete(bytes) || !pcl::seal_agrees(bytes))
    return FontLoad::unreadable;
  font.bytes = std::move(bytes);
  return FontLoad::loaded;
}

void download_font(OutputStream& out, FontFile& font) {
  std::string bytes = std::move(font.bytes);
  // The bytes are moved out of font, then each byte equal to kSubstituteFrom becomes kSubstituteTo
  // before sending.
  std::replace(bytes.begin(), bytes.end(), kSubstituteFrom, kSubstituteTo);
  out.write_raw(bytes);
}

}  // namespace tessel
