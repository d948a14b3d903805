#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "sim/paper/paper.h"

namespace Sim {

struct Rgb {
  uint8_t red, green, blue;
};

// What is printed on one side: a heading, a landscape, paragraphs and the page number. It paints any line
// of the area asked for, at any resolution, and does not change once it is built.
class CArtwork {
public:
  CArtwork(const Side& side, const Settings& settings);

  // Lines count from the top of the upright page; the pixels start at the left edge of the area.
  void Paint(uint32_t line, std::span<Rgb> pixels) const;

private:
  struct Point {
    float x, y;
  };
  struct Pen {
    float radius;
    Rgb colour;
  };
  struct Stroke {
    Point from, to;
    Pen pen;
  };

  void Write(std::string_view text, Point corner, float height, Pen pen);
  void WriteParagraphs(float top, float bottom);
  void PaintPicture(float y, std::span<Rgb> pixels) const;
  void PaintStroke(const Stroke& stroke, float y, std::span<Rgb> pixels) const;
  float CentreOf(size_t column) const;
  size_t ColumnAt(float x) const;

  const Side m_side;
  const float m_pixelWidth;
  const float m_pixelHeight;
  const uint32_t m_firstColumn;
  const uint32_t m_columns;
  std::vector<Stroke> m_strokes;
  // For each ridge of the landscape, its height on the page in every column.
  std::vector<std::vector<float>> m_ridges;
};

}  // namespace Sim
