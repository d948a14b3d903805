#pragma once

#include <cstddef>
#include <cstdint>

#include "imagepipe/transform.h"

namespace RkImagePipeline {

// Decodes one page of sequential, Huffman-coded JPEG into rows of interleaved components. Owned and called by
// the pipe.
class CJPEGDecodeTransform final : public CTransform {
public:
  // Not 0: rows keep their subsampling, and each covers as many lines as the largest vertical factor.
  static constexpr size_t kRawOutputParameter = 0;
  // Not 0: every block ends with an end-of-block code, and the built-in luminance table has no 15-bit code.
  static constexpr size_t kAcVariantParameter = 1;

  CJPEGDecodeTransform() : CTransform(TransformKind::JpegDecode) {}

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
};

}  // namespace RkImagePipeline
