#include "render/paper.h"

#include <algorithm>
#include <cctype>

namespace tessel::render {

std::optional<Paper> paper_named(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The logical page leaves a quarter inch (A4: 71 dots) at either side.
  // A4's 297 mm are 3507.9 dots; the printer's page is 3507 whole rows.
  if (lower == "letter") return Paper{"letter", 2550, 3300, 75, 2400};
  if (lower == "a4") return Paper{"a4", 2480, 3507, 71, 2338};
  return std::nullopt;
}

std::optional<Paper> paper_of_stream(std::string_view head) {
  if (!head.starts_with("\x1b" "E")) return std::nullopt;
  head.remove_prefix(2);
  if (head.starts_with("\x1b&l26A")) return paper_named("a4");
  if (head.starts_with("\x1b&l2A")) return paper_named("letter");
  return std::nullopt;
}

}  // namespace tessel::render
