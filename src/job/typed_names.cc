#include "job/typed_names.h"

namespace tessel {
namespace {

constexpr size_t TYPED_LINE_LENGTH = 79;

}  // namespace

std::vector<std::string> read_typed_names(Console& console) {
  console.write("\nEnter path\\filenames to print (separated by spaces).Wildcards OK:\n");
  std::string line;
  auto ends_line = [](int byte) { return byte == -1 || byte == '\n' || byte == 26; };
  int byte = 0;
  for (size_t read = 0; read < TYPED_LINE_LENGTH; ++read) {
    byte = console.read_line_byte();
    if (ends_line(byte)) break;
    if (byte != '\r') line += static_cast<char>(byte);
  }
  // The rest of an over-long line is dropped with it, so that it cannot
  // answer a later prompt.
  while (!ends_line(byte)) byte = console.read_line_byte();
  line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
  std::vector<std::string> names;
  if (line.empty()) return names;
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ' || line[i] == ',' || line[i] == ';') {
      names.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  names.push_back(line.substr(start));
  return names;
}

}  // namespace tessel
