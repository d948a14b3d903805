#include "sim/paper/artwork.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>

namespace Sim {
namespace {

constexpr Rgb kPaper{252, 251, 246};
constexpr Rgb kLid{240, 241, 243};
constexpr Rgb kInk{32, 42, 62};
constexpr Rgb kText{112, 118, 130};
constexpr Rgb kSun{255, 250, 226};

struct Palette {
  Rgb accent, zenith, horizon, land;
};
constexpr Palette kPalettes[] = {
    {{214, 96, 52}, {84, 132, 190}, {255, 206, 150}, {30, 56, 84}},
    {{22, 128, 120}, {96, 176, 214}, {226, 242, 226}, {24, 82, 62}},
    {{150, 62, 132}, {86, 74, 150}, {250, 170, 140}, {52, 34, 78}},
};

constexpr float kMargin = 240;
constexpr float kRightMargin = kLetterWidth - kMargin;
constexpr float kPictureTop = 620;
constexpr float kPictureBottom = 1420;
constexpr int kRidges = 3;

// Each letter is drawn on a grid of 0 to 8 with y downwards. M moves to a point, L draws a line to one, and
// Q draws a curve by way of a control point.
const std::map<char, std::string_view> kLetters = {
    {' ', ""},
    {'A', "M08L40L88M16L76"},
    {'C', "M81Q7050Q0004Q0858Q7887"},
    {'E', "M70L00L08L78M04L64"},
    {'G', "M81Q7050Q0004Q0848Q8884L54"},
    {'N', "M08L00L88L80"},
    {'O', "M40Q0004Q0848Q8884Q8040"},
    {'P', "M08L00L40Q7072Q7535L05"},
    {'R', "M08L00L40Q7072Q7444L04M44L78"},
    {'V', "M00L48L80"},
    {'0', "M40Q1014Q1848Q7874Q7040"},
    {'1', "M22L50L58"},
    {'2', "M12Q1040Q7072Q7444L18L78"},
    {'3', "M10L70L33Q7376Q7848Q2817"},
    {'4', "M68L60L06L86"},
    {'5', "M70L20L14Q7276Q7848Q2817"},
    {'6', "M60Q1015Q1848Q7876Q7215"},
    {'7', "M10L70L38"},
    {'8', "M44Q1412Q1040Q7072Q7444Q1416Q1848Q7876Q7444"},
    {'9', "M28Q7873Q7040Q1012Q1673"},
};

const Palette& PaletteOf(const Side& side) {
  return kPalettes[(side.number + std::size(kPalettes) - 1) % std::size(kPalettes)];
}

Rgb Mix(Rgb under, Rgb over, float share) {
  if (share <= 0) return under;
  if (share >= 1) return over;
  const auto mix = [share](uint8_t from, uint8_t to) { return uint8_t(from + (to - from) * share + 0.5f); };
  return {mix(under.red, over.red), mix(under.green, over.green), mix(under.blue, over.blue)};
}

}  // namespace

CArtwork::CArtwork(const Side& side, const Settings& settings)
    : m_side(side),
      m_pixelWidth(float(kUnitsPerInch) / settings.xResolution),
      m_pixelHeight(float(kUnitsPerInch) / settings.yResolution),
      m_firstColumn(settings.Columns(settings.left)),
      m_columns(settings.Columns(settings.width)) {
  const Rgb accent = PaletteOf(side).accent;
  const float foot = side.length - kMargin;
  // The tab reaches the edges, so that even a scan of the corner has something on it.
  m_strokes.push_back({{0, 0}, {0, 380}, {60, accent}});
  Write("CORVANE", {kMargin + 14, 250}, 170, {14, kInk});
  m_strokes.push_back({{kMargin + 6, 510}, {kMargin + 420, 510}, {6, accent}});
  WriteParagraphs(kPictureBottom + 150, foot - 160);
  m_strokes.push_back({{kMargin, foot - 60}, {kRightMargin, foot - 60}, {2, kText}});
  const std::string label = "PAGE " + std::to_string(side.number);
  Write(label, {kRightMargin - 58.0f * label.size(), foot}, 50, {5, accent});

  for (int ridge = 0; ridge < kRidges; ++ridge) {
    std::vector<float>& heights = m_ridges.emplace_back(m_columns);
    for (size_t column = 0; column < m_columns; ++column) {
      const float phase = CentreOf(column) / (260 + 70 * ridge) + 2.4f * ridge + side.number % 100;
      heights[column] = kPictureTop + 440 + 115 * ridge + 55 * std::sin(phase) + 22 * std::sin(2.3f * phase);
    }
  }
}

void CArtwork::Write(std::string_view text, Point corner, float height, Pen pen) {
  constexpr int kCurveSteps = 8;
  for (const char letter : text) {
    std::string_view path = kLetters.at(letter);
    const auto takePoint = [&] {
      const Point point{corner.x + (path[0] - '0') * height / 10, corner.y + (path[1] - '0') * height / 8};
      path.remove_prefix(2);
      return point;
    };
    for (Point at{}; !path.empty();) {
      const char command = path.front();
      path.remove_prefix(1);
      const Point start = at;
      const Point control = command == 'Q' ? takePoint() : start;
      const Point end = takePoint();
      const int steps = command == 'Q' ? kCurveSteps : command == 'L' ? 1 : 0;
      for (int step = 1; step <= steps; ++step) {
        const auto along = [t = float(step) / steps](float a, float b, float c) {
          return std::lerp(std::lerp(a, b, t), std::lerp(b, c, t), t);
        };
        const Point next{along(start.x, control.x, end.x), along(start.y, control.y, end.y)};
        m_strokes.push_back({at, next, pen});
        at = next;
      }
      at = end;
    }
    corner.x += height * 1.2f;
  }
}

void CArtwork::WriteParagraphs(float top, float bottom) {
  constexpr float kLineSpacing = 68;
  constexpr float kWordSpacing = 46;
  constexpr Pen kPen{9, kText};
  std::minstd_rand random(m_side.number);
  int linesLeft = 5;
  for (float y = top; y < bottom; y += kLineSpacing) {
    const bool last = --linesLeft == 0 || y + kLineSpacing >= bottom;
    const float end = kRightMargin - kPen.radius - (last ? 500 + random() % 900 : 0);
    for (float x = kMargin + kPen.radius; x + kWordSpacing < end;) {
      const float wordEnd = std::min(end, x + 40 + random() % 190);
      m_strokes.push_back({{x, y}, {wordEnd, y}, kPen});
      x = wordEnd + kWordSpacing;
    }
    if (last) {
      linesLeft = 4 + random() % 3;
      y += kLineSpacing;
    }
  }
}

void CArtwork::Paint(uint32_t line, std::span<Rgb> pixels) const {
  const float y = (line + 0.5f) * m_pixelHeight;
  std::ranges::fill(pixels, y < m_side.length ? kPaper : kLid);
  if (y >= m_side.length) return;

  // A short sheet keeps its foot clear for the page number.
  if (y >= kPictureTop && y < std::min(kPictureBottom, m_side.length - 2 * kMargin)) PaintPicture(y, pixels);
  for (const Stroke& stroke : m_strokes) PaintStroke(stroke, y, pixels);
}

void CArtwork::PaintPicture(float y, std::span<Rgb> pixels) const {
  constexpr float kSunRadius = 105;
  const Point sun{kMargin + 1500 - 450.0f * ((m_side.number + 2) % 3), kPictureTop + 270};
  const Palette& palette = PaletteOf(m_side);
  const Rgb sky = Mix(palette.zenith, palette.horizon, (y - kPictureTop) / 480);
  Rgb land[kRidges];
  for (int ridge = 0; ridge < kRidges; ++ridge) {
    land[ridge] = Mix(palette.horizon, palette.land, 0.45f + 0.27f * ridge);
  }

  for (size_t column = ColumnAt(kMargin), end = ColumnAt(kRightMargin); column < end; ++column) {
    const float dx = CentreOf(column) - sun.x, dy = y - sun.y;
    Rgb colour = Mix(sky, kSun, (kSunRadius - std::sqrt(dx * dx + dy * dy)) / m_pixelWidth);
    for (int ridge = 0; ridge < kRidges; ++ridge) {
      colour = Mix(colour, land[ridge], (y - m_ridges[ridge][column]) / m_pixelHeight);
    }
    pixels[column] = colour;
  }
}

void CArtwork::PaintStroke(const Stroke& stroke, float y, std::span<Rgb> pixels) const {
  const auto& [from, to, pen] = stroke;
  const float reach = pen.radius + m_pixelWidth;
  if (y < std::min(from.y, to.y) - reach || y > std::max(from.y, to.y) + reach) return;

  const float runX = to.x - from.x, runY = to.y - from.y;
  const float lengthSquared = std::max(runX * runX + runY * runY, 1e-3f);
  const size_t end = ColumnAt(std::max(from.x, to.x) + reach);
  for (size_t column = ColumnAt(std::min(from.x, to.x) - reach); column < end; ++column) {
    const float x = CentreOf(column);
    const float along = std::clamp(((x - from.x) * runX + (y - from.y) * runY) / lengthSquared, 0.0f, 1.0f);
    const float dx = x - from.x - along * runX, dy = y - from.y - along * runY;
    const float cover = (pen.radius - std::sqrt(dx * dx + dy * dy)) / m_pixelWidth + 0.5f;
    pixels[column] = Mix(pixels[column], pen.colour, cover);
  }
}

float CArtwork::CentreOf(size_t column) const {
  return (m_firstColumn + column + 0.5f) * m_pixelWidth;
}

size_t CArtwork::ColumnAt(float x) const {
  return std::clamp<int64_t>(std::llround(x / m_pixelWidth) - m_firstColumn, 0, m_columns);
}

}  // namespace Sim
