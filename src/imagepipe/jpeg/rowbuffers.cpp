/*
 * Turns the samples of one row of MCUs into output rows, either interleaved pixels cut to the
 * image's width or raw groups that keep the subsampling. The decoder fills the planes directly
 * through the places that Target gives, and WriteRow reads them back line by line. Interleaved
 * rows first bring each component to full size in FullWidthLine, which may reuse the line it
 * widened one call earlier. So the blocks must be in place before the first row is written, and
 * the lines must follow one another.
 */
#include "imagepipe/jpeg/rowbuffers.h"

#include <algorithm>

#include "imagepipe/pixelgroup.h"
#include "imagepipe/widepixelgroup.h"

namespace RkImagePipeline::Jpeg {
namespace {

// The raw form of grey and colour images without subsampling is the ordinary row, cut to the image's width.
bool HasRawFormOfItsOwn(const Frame& frame) {
  const bool greyOrColour = frame.componentCount == 1 || frame.componentCount == kColourPixelBytes;
  return !greyOrColour || frame.MaxHorizontalFactor() > 1 || frame.MaxVerticalFactor() > 1;
}

void DoubleSamples(const uint8_t* source, size_t count, uint8_t* __restrict target) {
  for (size_t x = 0; x < count; ++x) target[2 * x] = target[2 * x + 1] = source[x];
}

// Each word holds one component of two neighbouring pixels.
PixelGroup Interleave(Words a, Words b, Words c) {
  // With the first pixel in the low byte, the three results read a0 b0, c0 a1 and b1 c1 in memory,
  // which is two whole pixels in a row.
  return {(a & 0x00FF) | b << 8, (c & 0x00FF) | (a & 0xFF00), b >> 8 | (c & 0xFF00)};
}

// Returns how many pixels it has interleaved.
[[gnu::target("avx2")]] size_t InterleaveWideGroups(const uint8_t* const* lines, size_t width,
                                                    uint8_t* output) {
  size_t x = 0;
  for (; x + kWideGroupPixels <= width; x += kWideGroupPixels) {
    StoreWideGroup({LoadTwoHalves(lines[0] + x, kGroupPixels), LoadTwoHalves(lines[1] + x, kGroupPixels),
                    LoadTwoHalves(lines[2] + x, kGroupPixels)},
                   output + x * kColourPixelBytes);
  }
  return x;
}

}  // namespace

CRowBuffers::CRowBuffers(const Frame& frame, bool rawForm, VectorPath path)
    : m_width(frame.width),
      m_maxHorizontalFactor(frame.MaxHorizontalFactor()),
      m_maxVerticalFactor(frame.MaxVerticalFactor()),
      m_groupsPerLine(frame.McusPerRow() * kBlockSide),
      m_rawForm(rawForm && HasRawFormOfItsOwn(frame)),
      m_path(path) {
  for (const Component& component : frame.Components()) {
    // Strides count whole MCUs, so a line can be longer than the image is wide.
    const size_t stride = m_groupsPerLine * component.horizontalFactor;
    m_planes.push_back({component, stride,
                        std::vector<uint8_t>(stride * kBlockSide * component.verticalFactor),
                        std::vector<uint8_t>(m_groupsPerLine * m_maxHorizontalFactor)});
  }
}

BlockTarget CRowBuffers::Target(size_t component, size_t blockRow, size_t blockColumn) {
  Plane& plane = m_planes[component];
  return {&plane.samples[kBlockSide * (blockRow * plane.stride + blockColumn)], plane.stride};
}

size_t CRowBuffers::RowSize() const {
  if (!m_rawForm) return m_width * m_planes.size();

  size_t size = 0;
  // Padding is included: 16 groups with factors of 2x2, 1x1 and 1x1 take 64 + 16 + 16 = 96 bytes.
  for (const Plane& plane : m_planes) size += plane.stride * plane.component.verticalFactor;
  return size;
}

void CRowBuffers::WriteRow(size_t line, std::span<uint8_t> output) {
  if (m_rawForm) {
    WriteRawRow(line, output.data());
  } else {
    WriteInterleavedRow(line, output.data());
  }
}

// Where a component has fewer samples than a group has pixels, across or down, its last sample is repeated.
const uint8_t* CRowBuffers::FullWidthLine(Plane& plane, size_t line) const {
  const size_t across = plane.component.horizontalFactor;
  const size_t down = plane.component.verticalFactor;
  const size_t lineInGroup = line % m_maxVerticalFactor;
  const size_t sourceLine = line / m_maxVerticalFactor * down + std::min(lineInGroup, down - 1);
  const uint8_t* source = &plane.samples[sourceLine * plane.stride];
  if (across == m_maxHorizontalFactor) return source;
  if (lineInGroup >= down) return plane.widenedLine.data();  // The line before had the same source.

  uint8_t* target = plane.widenedLine.data();
  // The component's own factor is below the largest, so here it can only be 1.
  if (m_maxHorizontalFactor == 2) {
    DoubleSamples(source, m_groupsPerLine, target);
  } else {
    for (size_t group = 0; group < m_groupsPerLine; ++group, source += across) {
      // Where a group has four pixels but two samples, it becomes s0 s1 s1 s1.
      for (size_t x = 0; x < m_maxHorizontalFactor; ++x) *target++ = source[std::min(x, across - 1)];
    }
  }
  return plane.widenedLine.data();
}

void CRowBuffers::WriteInterleavedRow(size_t line, uint8_t* output) {
  const size_t count = m_planes.size(), width = m_width;
  std::array<const uint8_t*, kMaxComponents> lines{};
  for (size_t c = 0; c < count; ++c) lines[c] = FullWidthLine(m_planes[c], line);

  if (count == 1) {
    std::copy_n(lines[0], width, output);
    return;
  }

  // Two or four components leave this at zero and go wholly through the last loop.
  size_t x = 0;
  if (count == kColourPixelBytes && m_path == VectorPath::Avx2)
    x = InterleaveWideGroups(lines.data(), width, output);
  // The plain loop is left at least one pixel, with which it covers the overrun of the last group.
  for (; count == kColourPixelBytes && x + kGroupPixels < width; x += kGroupPixels) {
    StoreGroup(Interleave(LoadWords(lines[0] + x), LoadWords(lines[1] + x), LoadWords(lines[2] + x)),
               output + x * count);
  }
  for (; x < width; ++x) {
    for (size_t c = 0; c < count; ++c) output[x * count + c] = lines[c][x];
  }
}

void CRowBuffers::WriteRawRow(size_t line, uint8_t* output) const {
  for (size_t group = 0; group < m_groupsPerLine; ++group) {
    for (const Plane& plane : m_planes) {
      const size_t across = plane.component.horizontalFactor;
      const size_t down = plane.component.verticalFactor;
      const size_t firstLine = line / m_maxVerticalFactor * down;
      for (size_t y = firstLine; y < firstLine + down; ++y) {
        output = std::copy_n(&plane.samples[y * plane.stride + group * across], across, output);
      }
    }
  }
}

}  // namespace RkImagePipeline::Jpeg
