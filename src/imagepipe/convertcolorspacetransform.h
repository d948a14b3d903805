#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "imagepipe/transform.h"
#include "imagepipe/vectorpath.h"

namespace RkImagePipeline {

// Converts rows of three-byte pixels from one colour space to another; rows of smaller pixels pass unchanged.
// Owned and called by the pipe.
class CConvertColorSpaceTransform final : public CTransform {
public:
  static constexpr size_t kModeParameter = 0;
  static constexpr size_t kGammaParameter = 1;  // 16.16 fixed point; 0 stands for 2.2.

  // The two Lab modes choose a gamma table but have no conversion: a row fails in them as in an unknown mode.
  static constexpr uint32_t kYCbCrToLab = 0;
  static constexpr uint32_t kLabToYCbCr = 1;
  static constexpr uint32_t kYCbCrToRgb = 2;
  static constexpr uint32_t kSwapFirstAndThird = 100;

  using GammaTable = std::array<uint8_t, 256>;

  explicit CConvertColorSpaceTransform(VectorPath path = WidestVectorPath());

  IpResult SetDefaultInputTraits(const IMAGE_TRAITS& traits) override;
  IpResult SetParameters(const ParameterBlock& parameters) override;
  IpResult GetHeaderBufferSize(uint32_t& size) override;
  IpResult ParseHeader(std::span<const uint8_t> input, Transfer& transfer, IMAGE_TRAITS& inputTraits,
                       IMAGE_TRAITS& outputTraits) override;
  IpResult GetBufferSizes(uint32_t& minInputBlock, uint32_t& minOutputSize) override;
  IpResult Convert(std::optional<std::span<const uint8_t>> input, std::span<uint8_t> output,
                   Transfer& transfer) override;
  IpResult OnNewPage() override { return IP_DONE; }
  IpResult NotSupported() override { return IP_FAILED; }

  const GammaTable& Gamma() const { return m_gamma; }

private:
  uint32_t RowSize() const;
  bool ConvertRow(std::span<const uint8_t> input, std::span<uint8_t> output) const;

  IMAGE_TRAITS m_traits;
  VectorPath m_path;
  uint32_t m_mode = kYCbCrToRgb;
  GammaTable m_gamma;
  uint32_t m_position = 0;  // Rows keep their size, so the input and the output stand at the same offset.
};

}  // namespace RkImagePipeline
