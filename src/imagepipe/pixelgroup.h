#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "imagepipe/vectors.h"

namespace RkImagePipeline {

inline constexpr size_t kColourPixelBytes = 3;
inline constexpr size_t kGroupPixels = 16;
inline constexpr size_t kGroupBytes = kGroupPixels * kColourPixelBytes;

// How many bytes behind a group StoreGroup overwrites.
inline constexpr size_t kGroupOverrun = 2;

// Sixteen pixels of three bytes. Neighbours travel in pairs, because two pixels are three whole words: each
// vector holds the same word of all eight pairs.
struct PixelGroup {
  Words first, second, third;
};

inline Words LoadWords(const uint8_t* bytes) {
  Words words;
  std::memcpy(&words, bytes, sizeof words);
  return words;
}

// Takes words from the lower halves of two vectors in turn.
inline Words Zip(Words a, Words b) {
  return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}

inline Words UpperHalf(Words words) {
  return Words(__builtin_shufflevector(Dwords(words), Dwords(words), 2, 3, 2, 3));
}

inline PixelGroup LoadGroup(const uint8_t* pixels) {
  // A riffle of the 24 words doubles each position modulo 23. Three of them turn a stride of 3 into one of 1.
  const auto riffle = [](const PixelGroup& group) {
    const auto& [a, b, c] = group;
    return PixelGroup{Zip(a, UpperHalf(b)), Zip(UpperHalf(a), c), Zip(b, UpperHalf(c))};
  };
  return riffle(riffle(riffle({LoadWords(pixels), LoadWords(pixels + 16), LoadWords(pixels + 32)})));
}

// Each pair is stored with a fourth word, which the next pair overwrites.
inline void StoreGroup(const PixelGroup& group, uint8_t* pixels) {
  const auto storeTwoPairs = [&pixels](Dwords padded) {
    for (const uint64_t pair : {Qwords(padded)[0], Qwords(padded)[1]}) {
      std::memcpy(pixels, &pair, sizeof pair);
      pixels += 2 * kColourPixelBytes;
    }
  };
  const auto storeFourPairs = [&](Words first, Words second, Words third) {
    const auto front = Dwords(Zip(first, second)), back = Dwords(Zip(third, third));
    storeTwoPairs(__builtin_shufflevector(front, back, 0, 4, 1, 5));
    storeTwoPairs(__builtin_shufflevector(front, back, 2, 6, 3, 7));
  };
  storeFourPairs(group.first, group.second, group.third);
  storeFourPairs(UpperHalf(group.first), UpperHalf(group.second), UpperHalf(group.third));
}

}  // namespace RkImagePipeline
