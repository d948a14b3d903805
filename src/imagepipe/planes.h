#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace RkImagePipeline {

inline constexpr size_t kPlaneCount = 3;

// Makes three-byte pixels of one sample from each plane.
void InterleavePlanes(std::array<const uint8_t*, kPlaneCount> planes, size_t count, uint8_t* pixels);

// The reverse of InterleavePlanes.
void SplitIntoPlanes(const uint8_t* pixels, size_t count, std::array<uint8_t*, kPlaneCount> planes);

}  // namespace RkImagePipeline
