#include "sim/paper/jpegencoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>

namespace Sim {
namespace {

enum Marker : uint8_t {
  kFrame = 0xC0,
  kHuffmanTable = 0xC4,
  kStartOfImage = 0xD8,
  kEndOfImage = 0xD9,
  kScan = 0xDA,
  kQuantisationTable = 0xDB,
  kNumberOfLines = 0xDC,
  kJfif = 0xE0,
};

constexpr int kSize = CJpegEncoder::kBlockSize;
constexpr int kSamples = kSize * kSize;
constexpr uint8_t kQuantum = 2;
constexpr uint8_t kEndOfBlock = 0x00;
constexpr uint8_t kSixteenZeros = 0xF0;

// Y, Cb and Cr from red, green and blue.
constexpr float kColourMatrix[3][3] = {
    {0.299f, 0.587f, 0.114f}, {-0.168736f, -0.331264f, 0.5f}, {0.5f, -0.418688f, -0.081312f}};

struct HuffmanTable {
  struct Code {
    uint16_t bits;
    int length;
  };

  // Takes the number of codes of each length from 1 to 16, and the symbols from the commonest down.
  HuffmanTable(uint8_t tableClass, const Bytes& counts, const Bytes& symbols) : segment{tableClass} {
    segment.insert(segment.end(), counts.begin(), counts.end());
    segment.insert(segment.end(), symbols.begin(), symbols.end());
    auto symbol = symbols.begin();
    uint16_t bits = 0;
    for (int length = 1; length <= 16; ++length, bits <<= 1) {
      for (int i = 0; i < counts[length - 1]; ++i) codes[*symbol++] = {bits++, length};
    }
  }

  Bytes segment;
  std::array<Code, 256> codes{};
};

// A symbol is a run of zeros and the size of the value after it. Short runs and small values are common.
Bytes AcSymbols() {
  Bytes symbols{kEndOfBlock, kSixteenZeros};
  for (int run = 0; run < 16; ++run) {
    for (int size = 1; size <= 10; ++size) symbols.push_back(uint8_t(run << 4 | size));
  }
  std::ranges::stable_sort(symbols, {}, [](int symbol) { return ((symbol >> 4) + 1) * (symbol % 16 + 1); });
  return symbols;
}

const HuffmanTable kDcTable(0x00, {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
const HuffmanTable kAcTable(0x10, {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125}, AcSymbols());

const auto kZigZag = [] {
  std::array<int, kSamples> order;
  std::iota(order.begin(), order.end(), 0);
  std::ranges::sort(order, {}, [](int position) {
    const int row = position / kSize, diagonal = row + position % kSize;
    return std::pair(diagonal, diagonal % 2 ? row : -row);
  });
  return order;
}();

const auto kCosines = [] {
  std::array<std::array<float, kSize>, kSize> table;
  for (int x = 0; x < kSize; ++x) {
    for (int u = 0; u < kSize; ++u) {
      table[x][u] = float(std::cos((2 * x + 1) * u * std::numbers::pi / 16) / (u ? 2 : std::sqrt(8.0)));
    }
  }
  return table;
}();

// Transforms the columns and makes them the rows, so that doing it twice transforms the block.
std::array<float, kSamples> TransformColumns(const std::array<float, kSamples>& block) {
  std::array<float, kSamples> result{};
  for (int column = 0; column < kSize; ++column) {
    for (int row = 0; row < kSize; ++row) {
      for (int u = 0; u < kSize; ++u) {
        result[column * kSize + u] += block[row * kSize + column] * kCosines[row][u];
      }
    }
  }
  return result;
}

uint8_t High(uint32_t value) {
  return uint8_t(value >> 8);
}

uint8_t Low(uint32_t value) {
  return uint8_t(value);
}

}  // namespace

CJpegEncoder::CJpegEncoder(const Settings& settings, uint32_t lines)
    : m_settings(settings),
      m_width(settings.Columns(settings.width)),
      m_lines(lines),
      m_components(settings.mode == Mode::Colour ? 3 : 1) {}

std::span<const uint8_t> CJpegEncoder::Encode(std::span<const uint8_t> band) {
  m_output.clear();
  if (m_linesDone == 0) WriteHeader();
  const auto lines = uint32_t(band.size() / (m_width * m_components));
  for (uint32_t top = 0; top < lines; top += kSize) {
    for (uint32_t left = 0; left < m_width; left += kSize) WriteBlocks(band, left, top);
  }
  m_linesDone += lines;
  if (m_linesDone == m_lines) WriteTrailer();
  return m_output;
}

void CJpegEncoder::WriteHeader() {
  constexpr uint8_t kDotsPerInch = 1;
  const uint32_t xDpi = m_settings.xResolution, yDpi = m_settings.yResolution;
  const uint32_t height = m_settings.source == Source::Platen ? m_lines : 0;
  Bytes quantisation(1 + kSamples, kQuantum);
  quantisation.front() = 0;
  Bytes frame{8, High(height), Low(height), High(m_width), Low(m_width), m_components};
  Bytes scan{m_components};
  for (uint8_t component = 1; component <= m_components; ++component) {
    frame.insert(frame.end(), {component, 0x11, 0});
    scan.insert(scan.end(), {component, 0});
  }
  scan.insert(scan.end(), {0, kSamples - 1, 0});

  m_output = {0xFF, kStartOfImage};
  WriteSegment(
      kJfif, {'J', 'F', 'I', 'F', 0, 1, 1, kDotsPerInch, High(xDpi), Low(xDpi), High(yDpi), Low(yDpi), 0, 0});
  WriteSegment(kQuantisationTable, quantisation);
  WriteSegment(kFrame, frame);
  WriteSegment(kHuffmanTable, kDcTable.segment);
  WriteSegment(kHuffmanTable, kAcTable.segment);
  WriteSegment(kScan, scan);
}

void CJpegEncoder::WriteTrailer() {
  if (m_pendingCount) WriteBits(0xFF, 8 - m_pendingCount);
  if (m_settings.source != Source::Platen) WriteSegment(kNumberOfLines, {High(m_lines), Low(m_lines)});
  m_output.insert(m_output.end(), {0xFF, kEndOfImage});
}

void CJpegEncoder::WriteSegment(uint8_t marker, const Bytes& contents) {
  const auto length = uint32_t(contents.size() + 2);
  m_output.insert(m_output.end(), {0xFF, marker, High(length), Low(length)});
  m_output.insert(m_output.end(), contents.begin(), contents.end());
}

void CJpegEncoder::WriteBlocks(std::span<const uint8_t> band, uint32_t left, uint32_t top) {
  const size_t lineBytes = size_t(m_width) * m_components;
  const auto lastLine = uint32_t(band.size() / lineBytes - 1);
  for (int component = 0; component < m_components; ++component) {
    const float* weights = kColourMatrix[component];
    const float level = component == 0 ? 128 : 0;
    Block samples;
    for (uint32_t i = 0; i < kSamples; ++i) {
      const uint8_t* pixel = &band[std::min(top + i / kSize, lastLine) * lineBytes +
                                   std::min(left + i % kSize, m_width - 1) * m_components];
      samples[i] = m_components == 1
                       ? pixel[0] - level
                       : weights[0] * pixel[0] + weights[1] * pixel[1] + weights[2] * pixel[2] - level;
    }
    WriteBlock(samples, m_previousDc[component]);
  }
}

void CJpegEncoder::WriteBlock(const Block& samples, int& previousDc) {
  const auto writeValue = [this](const HuffmanTable& table, int run, int value) {
    const int size = std::bit_width(unsigned(std::abs(value)));
    const HuffmanTable::Code code = table.codes[run << 4 | size];
    WriteBits(code.bits, code.length);
    WriteBits(value < 0 ? value - 1 : value, size);
  };
  const bool isBlank = std::ranges::count(samples, samples[0]) == kSamples;
  const Block coefficients =
      isBlank ? Block{samples[0] * kSize} : TransformColumns(TransformColumns(samples));
  const auto quantised = [&](int index) {
    const float value = coefficients[kZigZag[index]] / kQuantum;
    return int(value + std::copysign(0.5f, value));
  };

  writeValue(kDcTable, 0, quantised(0) - previousDc);
  previousDc = quantised(0);
  int run = 0;
  for (int index = 1; index < kSamples && !isBlank; ++index) {
    const int value = quantised(index);
    if (value == 0) {
      ++run;
      continue;
    }
    for (; run >= 16; run -= 16) writeValue(kAcTable, 15, 0);
    writeValue(kAcTable, std::exchange(run, 0), value);
  }
  if (run > 0 || isBlank) writeValue(kAcTable, 0, 0);
}

void CJpegEncoder::WriteBits(uint32_t bits, int count) {
  m_pendingBits = m_pendingBits << count | (bits & ((1u << count) - 1));
  for (m_pendingCount += count; m_pendingCount >= 8; m_pendingCount -= 8) {
    m_output.push_back(uint8_t(m_pendingBits >> (m_pendingCount - 8)));
    if (m_output.back() == 0xFF) m_output.push_back(0);
  }
}

}  // namespace Sim
