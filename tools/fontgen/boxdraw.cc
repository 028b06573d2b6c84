#include "fontgen/boxdraw.h"

#include <array>
#include <cstddef>

namespace tessel::pcl {
namespace {

// Line weight of each arm of a box-drawing character.
enum Weight : int { kNone = 0, kSingle = 1, kDouble = 2 };
enum Arm : int { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };
using Arms = std::array<int, 4>;

// Codes 179 to 218: up, down, left, right.
constexpr std::array<Arms, 40> kBoxArms = {{
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
}};

int opposite(int arm) { return arm ^ 1; }
bool vertical(int arm) { return arm <= kDown; }
// The two arms at right angles to an arm; the first is the "low" side (up
// or left), on which a double arm's first line lies.
std::array<int, 2> across(int arm) {
  return vertical(arm) ? std::array<int, 2>{kLeft, kRight}
                       : std::array<int, 2>{kUp, kDown};
}

// Where a line coming from an edge stops, measured across the perpendicular
// structure: at the middle, at the nearer or at the farther double line.
enum Reach { kCentre, kNear, kFar };

class Painter {
 public:
  explicit Painter(const CellBox& cell)
      : cell_(cell), image_(cell.width, cell.height) {
    image_.top = cell.baseline;
    t_ = cell.stroke;
    // Half the distance between the two lines of a double line; a single
    // dot between thin lines would close up on paper.
    gap_ = t_ > 1 ? t_ : 2;
    vx_ = (cell.width - t_) / 2;
    hy_ = (cell.height - t_) / 2;
  }

  void arm(int arm, int offset, Reach reach) {
    if (vertical(arm)) {
      const int x = vx_ + offset;
      if (arm == kUp) fill(x, 0, x + t_, stop(kUp, reach));
      else fill(x, stop(kDown, reach), x + t_, cell_.height);
    } else {
      const int y = hy_ + offset;
      if (arm == kLeft) fill(0, y, stop(kLeft, reach), y + t_);
      else fill(stop(kRight, reach), y, cell_.width, y + t_);
    }
  }
  void fill(int x0, int y0, int x1, int y1) {
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < cell_.height; ++y)
      for (int x = x0 < 0 ? 0 : x0; x < x1 && x < cell_.width; ++x)
        image_.set(x, y);
  }
  int gap() const { return gap_; }
  GlyphImage take() { return std::move(image_); }

 private:
  // The coordinate where an arm's line ends, inclusive of the stroke it meets.
  int stop(int arm, Reach reach) const {
    const int centre = vertical(arm) ? hy_ : vx_;
    const int toward = (arm == kUp || arm == kLeft) ? -1 : 1;
    int at = centre;
    if (reach == kNear) at = centre + toward * gap_;
    if (reach == kFar) at = centre - toward * gap_;
    return (arm == kUp || arm == kLeft) ? at + t_ : at;
  }

  CellBox cell_;
  GlyphImage image_;
  int t_ = 1, gap_ = 2, vx_ = 0, hy_ = 0;
};

Reach single_reach(const Arms& arms, int arm) {
  const auto side = across(arm);
  const bool double_across = arms[side[0]] == kDouble || arms[side[1]] == kDouble;
  if (!double_across) return kCentre;
  const bool passes = arms[side[0]] != kNone && arms[side[1]] != kNone;
  if (!passes) return kFar;  // the double line ends here: reach both lines
  return arms[opposite(arm)] != kNone ? kCentre : kNear;
}

Reach double_line_reach(const Arms& arms, int arm, int side) {
  const int other = opposite(side);
  if (arms[side] == kDouble) return kNear;  // inner corner
  if (arms[opposite(arm)] == kDouble) return kCentre;
  if (arms[side] == kSingle) return kCentre;
  return arms[other] == kDouble ? kFar : kCentre;  // outer corner
}

GlyphImage draw_box(const Arms& arms, const CellBox& cell) {
  Painter painter(cell);
  for (int arm = kUp; arm <= kRight; ++arm) {
    if (arms[arm] == kSingle) painter.arm(arm, 0, single_reach(arms, arm));
    if (arms[arm] != kDouble) continue;
    const auto side = across(arm);
    painter.arm(arm, -painter.gap(), double_line_reach(arms, arm, side[0]));
    painter.arm(arm, painter.gap(), double_line_reach(arms, arm, side[1]));
  }
  return painter.take();
}

// Light, medium and dark shade: one dot in four, two, three.
GlyphImage draw_shade(int level, const CellBox& cell) {
  GlyphImage image(cell.width, cell.height);
  image.top = cell.baseline;
  for (int y = 0; y < cell.height; ++y)
    for (int x = 0; x < cell.width; ++x) {
      const bool even_row = y % 2 == 0;
      bool on = false;
      if (level == 0) on = even_row ? x % 4 == 0 : x % 4 == 2;
      if (level == 1) on = (x + y) % 2 == 0;
      if (level == 2) on = !(even_row ? x % 4 == 2 : x % 4 == 0);
      image.set(x, y, on);
    }
  return image;
}

// Full block, lower half, left half, right half, upper half.
GlyphImage draw_block(int which, const CellBox& cell) {
  GlyphImage image(cell.width, cell.height);
  image.top = cell.baseline;
  const int half_x = cell.width / 2;
  const int half_y = cell.height / 2;
  for (int y = 0; y < cell.height; ++y)
    for (int x = 0; x < cell.width; ++x) {
      bool on = true;
      if (which == 1) on = y >= half_y;
      if (which == 2) on = x < half_x;
      if (which == 3) on = x >= half_x;
      if (which == 4) on = y < half_y;
      image.set(x, y, on);
    }
  return image;
}

}  // namespace

std::optional<GlyphImage> draw_cell_graphic(int code, const CellBox& cell) {
  if (code >= 176 && code <= 178) return draw_shade(code - 176, cell);
  if (code >= 179 && code <= 218)
    return draw_box(kBoxArms[static_cast<std::size_t>(code - 179)], cell);
  if (code >= 219 && code <= 223) return draw_block(code - 219, cell);
  return std::nullopt;
}

}  // namespace tessel::pcl
