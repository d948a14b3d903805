#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/imagepipe/pagedecoder.h"

// Builds streams that no ordinary encoder would write.

namespace RkImagePipeline::Testing {

// Quantised, in zig-zag order. The first is the difference from the component's previous block.
using Coefficients = std::array<int, 64>;

inline const Bytes kSoi = {0xFF, 0xD8};
inline const Bytes kEoi = {0xFF, 0xD9};

Bytes Join(std::initializer_list<Bytes> parts);
Bytes Word(int value);
Bytes Segment(uint8_t marker, const Bytes& contents);
Bytes Restart(int number);
Bytes Dnl(int height);

// With a step of 8, a DC value is the block's level above 128.
Bytes Dqt(uint8_t number = 0, uint8_t step = 8);
// Both tables 0, in which every symbol below 255 has a code of the given length: its own value.
Bytes Dht(int codeLength = 8);
// One byte of sampling factors for each component.
Bytes Sof(int width, int height, const Bytes& factors = {0x11}, uint8_t marker = 0xC0);
Bytes Sos(size_t components = 1, uint8_t tables = 0);
Bytes Header(int width, int height, const Bytes& factors = {0x11});

struct ShortHeader {
  int width;
  int height;
  uint8_t components;
  int horizontalFactors;
  int verticalFactors;
  uint8_t qualityA;
  uint8_t qualityB = 0;

  // At 150 by 600 dots per inch.
  Bytes Write() const;
};

// Writes coded data with the tables of Dht.
class CScanWriter {
public:
  explicit CScanWriter(int codeLength = 8) : m_codeLength(codeLength) {}

  CScanWriter& Bits(uint32_t bits, int count);
  CScanWriter& Symbol(int symbol) { return Bits(symbol, m_codeLength); }
  CScanWriter& Value(int zerosBefore, int value);
  CScanWriter& Block(const Coefficients& coefficients);
  // Blocks that each lie one step above the one before.
  CScanWriter& Ramp(int blocks);
  Bytes Finish(bool padWithOnes = true);

private:
  int m_codeLength;
  Bytes m_bytes;
  uint8_t m_partialByte = 0;
  int m_partialBits = 0;
};

inline Bytes Ramp(int blocks) {
  return CScanWriter().Ramp(blocks).Finish();
}

}  // namespace RkImagePipeline::Testing
