#include "tests/imagepipe/jpegwriter.h"

#include <bit>
#include <cstdlib>
#include <numeric>

namespace RkImagePipeline::Testing {

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes Word(int value) {
  return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

Bytes Segment(uint8_t marker, const Bytes& contents) {
  return Join({{0xFF, marker}, Word(static_cast<int>(contents.size()) + 2), contents});
}

Bytes Restart(int number) {
  return Word(0xFFD0 + number);
}

Bytes Dnl(int height) {
  return Segment(0xDC, Word(height));
}

Bytes Dqt(uint8_t number, uint8_t step) {
  return Segment(0xDB, Join({{number}, Bytes(64, step)}));
}

Bytes Dht(int codeLength) {
  Bytes counts(16), symbols(255);
  counts[codeLength - 1] = 255;
  std::iota(symbols.begin(), symbols.end(), uint8_t{0});
  return Segment(0xC4, Join({{0x00}, counts, symbols, {0x10}, counts, symbols}));
}

Bytes Sof(int width, int height, const Bytes& factors, uint8_t marker) {
  Bytes contents = Join({{8}, Word(height), Word(width), {static_cast<uint8_t>(factors.size())}});
  for (const uint8_t factor : factors) contents = Join({contents, {1, factor, 0}});
  return Segment(marker, contents);
}

Bytes Sos(size_t components, uint8_t tables) {
  return Segment(0xDA, Join({{static_cast<uint8_t>(components)}, Bytes(2 * components, tables), {0, 63, 0}}));
}

Bytes Header(int width, int height, const Bytes& factors) {
  return Join({kSoi, Dqt(), Dht(), Sof(width, height, factors), Sos(factors.size())});
}

Bytes ShortHeader::Write() const {
  const Bytes size = Join({Word(height), Word(width), Word(150), Word(600)});
  const Bytes factors = Join({Word(horizontalFactors), Word(verticalFactors)});
  return Join({kSoi, Segment(0xE1, Join({size, {qualityA, components}, factors, {qualityB, 0}}))});
}

CScanWriter& CScanWriter::Bits(uint32_t bits, int count) {
  while (count-- > 0) {
    m_partialByte = static_cast<uint8_t>(m_partialByte << 1 | (bits >> count & 1));
    if (++m_partialBits < 8) continue;

    m_partialBits = 0;
    m_bytes.push_back(m_partialByte);
    if (m_partialByte == 0xFF) m_bytes.push_back(0);
  }
  return *this;
}

CScanWriter& CScanWriter::Value(int zerosBefore, int value) {
  for (; zerosBefore >= 16; zerosBefore -= 16) Symbol(0xF0);
  const int size = std::bit_width(static_cast<unsigned>(std::abs(value)));
  return Symbol(zerosBefore << 4 | size).Bits(value < 0 ? value - 1 : value, size);
}

CScanWriter& CScanWriter::Block(const Coefficients& coefficients) {
  Value(0, coefficients[0]);
  int zeros = 0;
  for (size_t k = 1; k < coefficients.size(); ++k) {
    if (coefficients[k] != 0) Value(zeros, coefficients[k]);
    zeros = coefficients[k] != 0 ? 0 : zeros + 1;
  }
  return zeros > 0 ? Symbol(0) : *this;
}

CScanWriter& CScanWriter::Ramp(int blocks) {
  while (blocks-- > 0) Block({1});
  return *this;
}

Bytes CScanWriter::Finish(bool padWithOnes) {
  while (m_partialBits > 0) Bits(padWithOnes, 1);
  return m_bytes;
}

}  // namespace RkImagePipeline::Testing
