#pragma once

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "imagepipe/pixelgroup.h"

// Thirty-two pixels of three bytes for AVX2. Each half of a vector holds 16 pixels, as a group of SSE2 does.
// Functions that take or give these vectors must be compiled for AVX2 themselves, and so are all marked.

namespace RkImagePipeline {

using Lanes = __m256i;

inline constexpr size_t kWideGroupPixels = 2 * kGroupPixels;
inline constexpr size_t kWideGroupBytes = 2 * kGroupBytes;

// One vector for each component, the first 16 pixels in the lower halves.
struct WidePixelGroup {
  Lanes components[kColourPixelBytes];
};

namespace WideShuffles {

inline constexpr size_t kPartBytes = 16;
inline constexpr uint8_t kNoByte = 0x80;

// Shuffles that take one component's bytes out of, or put them into, one of a group's three parts.
using ByteShuffle = std::array<uint8_t, 2 * kPartBytes>;

constexpr ByteShuffle Gather(size_t component, size_t part) {
  ByteShuffle shuffle{};
  for (size_t i = 0; i < 2 * kPartBytes; ++i) {
    const size_t place = kColourPixelBytes * (i % kPartBytes) + component - kPartBytes * part;
    shuffle[i] = place < kPartBytes ? static_cast<uint8_t>(place) : kNoByte;
  }
  return shuffle;
}

constexpr ByteShuffle Scatter(size_t component, size_t part) {
  ByteShuffle shuffle{};
  for (size_t i = 0; i < 2 * kPartBytes; ++i) {
    const size_t place = kPartBytes * part + i % kPartBytes;
    shuffle[i] =
        place % kColourPixelBytes == component ? static_cast<uint8_t>(place / kColourPixelBytes) : kNoByte;
  }
  return shuffle;
}

template <size_t Component, size_t Part>
inline constexpr ByteShuffle kGather = Gather(Component, Part);
template <size_t Component, size_t Part>
inline constexpr ByteShuffle kScatter = Scatter(Component, Part);

[[gnu::target("avx2")]] inline Lanes Shuffle(Lanes bytes, const ByteShuffle& shuffle) {
  return _mm256_shuffle_epi8(bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i_u*>(shuffle.data())));
}

template <size_t Component>
[[gnu::target("avx2")]] inline Lanes GatherComponent(const Lanes* parts) {
  return _mm256_or_si256(
      _mm256_or_si256(Shuffle(parts[0], kGather<Component, 0>), Shuffle(parts[1], kGather<Component, 1>)),
      Shuffle(parts[2], kGather<Component, 2>));
}

template <size_t Part>
[[gnu::target("avx2")]] inline Lanes ScatterComponents(const Lanes* components) {
  return _mm256_or_si256(
      _mm256_or_si256(Shuffle(components[0], kScatter<0, Part>), Shuffle(components[1], kScatter<1, Part>)),
      Shuffle(components[2], kScatter<2, Part>));
}

}  // namespace WideShuffles

// Sixteen bytes, and the sixteen that follow them in the upper half.
[[gnu::target("avx2")]] inline Lanes LoadTwoHalves(const uint8_t* bytes, size_t halfDistance) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i_u*>(bytes + halfDistance),
                             reinterpret_cast<const __m128i_u*>(bytes));
}

[[gnu::target("avx2")]] inline WidePixelGroup LoadWideGroup(const uint8_t* pixels) {
  using namespace WideShuffles;
  Lanes parts[kColourPixelBytes];
  for (size_t part = 0; part < kColourPixelBytes; ++part) {
    parts[part] = LoadTwoHalves(pixels + kPartBytes * part, kGroupBytes);
  }
  return {GatherComponent<0>(parts), GatherComponent<1>(parts), GatherComponent<2>(parts)};
}

[[gnu::target("avx2")]] inline void StoreWideGroup(const WidePixelGroup& group, uint8_t* pixels) {
  using namespace WideShuffles;
  const Lanes parts[] = {ScatterComponents<0>(group.components), ScatterComponents<1>(group.components),
                         ScatterComponents<2>(group.components)};
  for (size_t part = 0; part < kColourPixelBytes; ++part) {
    _mm256_storeu2_m128i(reinterpret_cast<__m128i_u*>(pixels + kPartBytes * part + kGroupBytes),
                         reinterpret_cast<__m128i_u*>(pixels + kPartBytes * part), parts[part]);
  }
}

}  // namespace RkImagePipeline
