/*
 * Fills the quantisation and Huffman tables, from the segments of a JPEG stream or from built-in
 * ones at a given quality. Quantisation steps are kept in zigzag order with the scale factors of
 * the fast inverse transform multiplied in, so that dequantising applies both at once.
 * AreDefinedFor must hold for a component before a decoder is made for it, because the decoder
 * takes references to its tables without asking.
 */
#include "imagepipe/jpeg/tables.h"

#include <algorithm>
#include <numeric>

#include "imagepipe/jpeg/standardtables.h"

namespace RkImagePipeline::Jpeg {
namespace {

constexpr size_t kMaxCodes = 255;

// 1, and then the square root of 2 times the cosine of i / 16 of a half turn.
constexpr std::array<double, kBlockSide> kDctScale = {
    1.0, 1.3870398453221475, 1.3065629648763766, 1.1758756024193588,
    1.0, 0.7856949583871023, 0.5411961001461971, 0.2758993792829431};

// The mix of single and double precision decides the last bit of some entries.
uint32_t ScaleForDct(unsigned value, size_t zigZagIndex) {
  const size_t position = kNaturalPosition[zigZagIndex];
  const auto factor =
      static_cast<float>(kDctScale[position / kBlockSide] * kDctScale[position % kBlockSide] / 8);
  // Gives 16 fractional bits, rounded to nearest: a step of 16 for the first coefficient becomes
  // 16 / 8 * 65536 = 131072.
  return static_cast<uint32_t>(static_cast<double>(static_cast<float>(value) * factor * 65536.0f) + 0.5);
}

QuantisationTable AtQuality(const std::array<uint8_t, kBlockSize>& base, unsigned dcQuality,
                            unsigned acQuality) {
  QuantisationTable table;
  for (size_t k = 0; k < kBlockSize; ++k) {
    // A quality of 50 keeps the base value and a larger one makes it coarser: at 100, 16 becomes
    // (100 * 16 + 25) / 50 = 32. A result of zero is raised to 1, as it would wipe out its
    // coefficient.
    const unsigned value = ((k == 0 ? dcQuality : acQuality) * base[kNaturalPosition[k]] + 25) / 50;
    table[k] = ScaleForDct(std::clamp(value, 1u, 255u), k);
  }
  return table;
}

}  // namespace

void CTables::ParseQuantisationSegment(CByteReader& reader) {
  constexpr int kTableBytes = 1 + kBlockSize;
  // The length counts its own two bytes. A remainder too short for a table is left unread.
  for (int remaining = reader.Word() - 2; remaining >= kTableBytes; remaining -= kTableBytes) {
    // The high half of the byte is set for 16-bit values, which are not supported.
    const size_t number = reader.Byte();
    if (number >= kTableCount) return;

    QuantisationTable& table = m_quantisation[number].emplace();
    for (size_t k = 0; k < kBlockSize; ++k) table[k] = ScaleForDct(reader.Byte(), k);
  }
}

bool CTables::ParseHuffmanSegment(CByteReader& reader) {
  constexpr int kFixedBytes = 1 + kMaxCodeLength;
  for (int remaining = reader.Word() - 2; remaining > kFixedBytes;) {
    const uint8_t classAndNumber = reader.Byte();
    CodeCounts counts{};
    std::ranges::copy(reader.Take(counts.size()), counts.begin());
    const int codeCount = std::accumulate(counts.begin(), counts.end(), 0);
    // Taken off before the symbols are read, so that a table reaching past the segment's end is
    // dropped while those before it still count as a success.
    remaining -= kFixedBytes + codeCount;
    if (remaining < 0) break;

    const size_t number = classAndNumber & 0xF;
    const auto symbols = reader.Take(static_cast<size_t>(codeCount));
    if (reader.HasOverrun() || symbols.size() > kMaxCodes || number >= kTableCount) return false;

    const bool built = classAndNumber >> 4 ? m_ac[number].emplace().Build(counts, symbols)
                                           : m_dc[number].emplace().Build(counts, symbols);
    if (!built) return false;
  }
  return true;
}

void CTables::DefineBuiltInTables(uint8_t dcQuality, uint8_t acQuality, bool acVariant) {
  m_quantisation[0] = AtQuality(kLuminanceQuantisation, dcQuality, acQuality);
  m_quantisation[1] = AtQuality(kChrominanceQuantisation, dcQuality, acQuality);
  m_dc[0].emplace().Build(kLuminanceDcCounts, kDcSymbols);
  m_dc[1].emplace().Build(kChrominanceDcCounts, kDcSymbols);
  m_ac[0].emplace().Build(acVariant ? kVariantLuminanceAcCounts : kLuminanceAcCounts, kLuminanceAcSymbols);
  m_ac[1].emplace().Build(kChrominanceAcCounts, kChrominanceAcSymbols);
}

bool CTables::AreDefinedFor(const Component& component) const {
  // The number is compared first, since a larger one would index past the end of the array.
  const auto has = [](const auto& tables, size_t number) { return number < kTableCount && tables[number]; };
  return has(m_quantisation, component.quantisationTable) && has(m_dc, component.dcTable) &&
         has(m_ac, component.acTable);
}

}  // namespace RkImagePipeline::Jpeg
