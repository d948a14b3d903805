#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "imagepipe/jpeg/block.h"

namespace RkImagePipeline::Jpeg {

inline constexpr size_t kMaxComponents = 4;
inline constexpr size_t kMaxVerticalFactor = 4;

struct Component {
  size_t horizontalFactor = 0;
  size_t verticalFactor = 0;
  size_t quantisationTable = 0;
  size_t dcTable = 0;
  size_t acTable = 0;

  bool HasValidFactors() const {
    return horizontalFactor > 0 && verticalFactor > 0 && verticalFactor <= kMaxVerticalFactor;
  }
};

// How the image is cut into components and into minimum coded units (MCUs).
struct Frame {
  size_t width = 0;
  size_t componentCount = 0;
  std::array<Component, kMaxComponents> slots{};

  std::span<Component> Components() { return std::span(slots).first(componentCount); }
  std::span<const Component> Components() const { return std::span(slots).first(componentCount); }

  size_t MaxHorizontalFactor() const { return Largest(&Component::horizontalFactor); }
  size_t MaxVerticalFactor() const { return Largest(&Component::verticalFactor); }
  size_t McuHeight() const { return kBlockSide * MaxVerticalFactor(); }

  size_t McusPerRow() const {
    const size_t mcuWidth = kBlockSide * MaxHorizontalFactor();
    return (width + mcuWidth - 1) / mcuWidth;
  }

private:
  // The device's short header gives factors for all four slots, and those of unused slots count too.
  size_t Largest(size_t Component::*factor) const { return std::ranges::max(slots, {}, factor).*factor; }
};

}  // namespace RkImagePipeline::Jpeg
