#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "imagepipe/jpeg/block.h"
#include "imagepipe/jpeg/frame.h"
#include "imagepipe/vectorpath.h"

namespace RkImagePipeline::Jpeg {

// The samples of one row of MCUs, component by component, and the output rows made from them. Owned by the
// JPEG transform.
class CRowBuffers {
public:
  // In raw form an output row keeps the subsampling and so covers several lines of the image.
  CRowBuffers(const Frame& frame, bool rawForm, VectorPath path);

  // The place of a component's block in the first MCU.
  BlockTarget Target(size_t component, size_t blockRow, size_t blockColumn);

  size_t RowSize() const;
  size_t LinesPerRow() const { return m_rawForm ? m_maxVerticalFactor : 1; }

  // Writes the row that begins at the given line of the MCUs. Rows must be asked for in order.
  void WriteRow(size_t line, std::span<uint8_t> output);

private:
  struct Plane {
    Component component;
    size_t stride;
    std::vector<uint8_t> samples;
    std::vector<uint8_t> widenedLine;
  };

  const uint8_t* FullWidthLine(Plane& plane, size_t line) const;
  void WriteInterleavedRow(size_t line, uint8_t* output);
  void WriteRawRow(size_t line, uint8_t* output) const;

  size_t m_width;
  size_t m_maxHorizontalFactor;
  size_t m_maxVerticalFactor;
  size_t m_groupsPerLine;  // A group is as many pixels as the largest horizontal factor.
  bool m_rawForm;
  VectorPath m_path;
  std::vector<Plane> m_planes;
};

}  // namespace RkImagePipeline::Jpeg
