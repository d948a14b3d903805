#include "imagepipe/convertcolorspacetransform.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "imagepipe/ycbcr.h"

namespace RkImagePipeline {
namespace {

constexpr int32_t kColourPixelBits = 24;
constexpr float kDefaultGamma = 2.2f;
constexpr int kMaxGammaSlope = 4;

CConvertColorSpaceTransform::GammaTable BuildGammaTable(float exponent) {
  CConvertColorSpaceTransform::GammaTable table;
  std::iota(table.begin(), table.end(), uint8_t{0});
  if (exponent == 1.0f) return table;

  for (uint8_t& entry : table) {
    const int level = static_cast<int>(std::pow(entry / 255.0f, exponent) * 255.0f + 0.5f);
    // A curve that brightens would otherwise rise without limit next to black.
    entry = static_cast<uint8_t>(exponent < 1.0f ? std::min(level, kMaxGammaSlope * entry) : level);
  }
  return table;
}

void SwapFirstAndThird(std::span<const uint8_t> input, std::span<uint8_t> output) {
  for (size_t i = 0; i + 2 < input.size(); i += 3) {
    std::reverse_copy(&input[i], &input[i] + 3, &output[i]);
  }
}

}  // namespace

CConvertColorSpaceTransform::CConvertColorSpaceTransform(VectorPath path)
    : CTransform(TransformKind::ConvertColorSpace), m_path(path), m_gamma(BuildGammaTable(1.0f)) {}

IpResult CConvertColorSpaceTransform::SetDefaultInputTraits(const IMAGE_TRAITS& traits) {
  if (traits.iPixelBits > kColourPixelBits || traits.lRowPixels < 1) return IP_FAILED;

  m_traits = traits;
  return IP_DONE;
}

IpResult CConvertColorSpaceTransform::SetParameters(const ParameterBlock& parameters) {
  m_mode = static_cast<uint32_t>(parameters[kModeParameter]);
  const auto fixedPointGamma = static_cast<uint32_t>(parameters[kGammaParameter]);
  const float gamma = fixedPointGamma ? static_cast<float>(fixedPointGamma) / 65536.0f : kDefaultGamma;

  switch (m_mode) {
    case kYCbCrToLab: m_gamma = BuildGammaTable(gamma); break;
    case kLabToYCbCr: m_gamma = BuildGammaTable(1.0f / gamma); break;
    default: m_gamma = BuildGammaTable(1.0f); break;
  }
  return IP_DONE;
}

IpResult CConvertColorSpaceTransform::GetHeaderBufferSize(uint32_t& size) {
  size = 0;
  return IP_DONE;
}

IpResult CConvertColorSpaceTransform::ParseHeader(std::span<const uint8_t>, Transfer& transfer,
                                                  IMAGE_TRAITS& inputTraits, IMAGE_TRAITS& outputTraits) {
  transfer = {};
  inputTraits = outputTraits = m_traits;
  return IP_DONE | IP_READY;
}

IpResult CConvertColorSpaceTransform::GetBufferSizes(uint32_t& minInputBlock, uint32_t& minOutputSize) {
  minInputBlock = minOutputSize = RowSize();
  return IP_DONE;
}

IpResult CConvertColorSpaceTransform::Convert(std::optional<std::span<const uint8_t>> input,
                                              std::span<uint8_t> output, Transfer& transfer) {
  transfer = {.nextInputPosition = m_position, .outputPosition = m_position};
  if (!input) return IP_DONE;

  const uint32_t size = RowSize();
  if (input->size() < size || output.size() < size) return IP_FAILED;
  if (!ConvertRow(input->first(size), output)) return IP_FAILED;

  m_position += size;
  transfer.used = transfer.written = size;
  transfer.nextInputPosition = m_position;
  return IP_READY | IP_ROW_CONSUMED | IP_ROW_PRODUCED;
}

uint32_t CConvertColorSpaceTransform::RowSize() const {
  return static_cast<uint32_t>((int64_t{m_traits.lRowPixels} * m_traits.iPixelBits + 7) / 8);
}

bool CConvertColorSpaceTransform::ConvertRow(std::span<const uint8_t> input,
                                             std::span<uint8_t> output) const {
  if (m_traits.iPixelBits < kColourPixelBits) {
    std::copy(input.begin(), input.end(), output.begin());
    return true;
  }

  switch (m_mode) {
    case kYCbCrToRgb: ConvertYCbCrToRgb(input, output, m_path); return true;
    case kSwapFirstAndThird: SwapFirstAndThird(input, output); return true;
    default: return false;
  }
}

}  // namespace RkImagePipeline
