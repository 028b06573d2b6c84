// Checks soft font files against the rules for their size digit and variant,
// taken from their names (7font.2cl, 7fons.2cl).
//
//   tessel_fontcheck FILE...

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fontcheck/font_check.h"

namespace {

using namespace tessel::pcl;

bool check_file(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() != 9 || name[0] < '1' || name[0] > '8') {
    std::printf("%s: name does not say the size digit\n", path.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const auto problems = check_soft_font(bytes, cell_limits(name[0] - '0', name[4] == 's'));
  for (const std::string& problem : problems)
    std::printf("%s: %s\n", path.c_str(), problem.c_str());
  return problems.empty();
}

}  // namespace

int main(int argc, char** argv) {
  bool all_good = true;
  for (int i = 1; i < argc; ++i) all_good = check_file(argv[i]) && all_good;
  return all_good ? 0 : 1;
}
