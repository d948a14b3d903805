#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "imagepipe/imagetraits.h"
#include "imagepipe/ipresult.h"

namespace RkImagePipeline {

enum class TransformKind : uint32_t { JpegDecode = 7, ConvertColorSpace = 12 };

// Each transform defines the meaning of its entries.
using ParameterBlock = std::array<uint64_t, 8>;

// What one call of a transform took and gave. Positions are offsets in the transform's own streams.
struct Transfer {
  uint32_t used = 0;
  uint32_t nextInputPosition = 0;  // The next byte the transform wants, which lets it skip data.
  uint32_t written = 0;
  uint32_t outputPosition = 0;  // The first byte written by the call.
};

// One stage of an image pipe. The pipe owns it and calls it, on one thread at a time, in the order in which
// the operations are declared.
class CTransform {
public:
  CTransform(const CTransform&) = delete;
  CTransform& operator=(const CTransform&) = delete;
  virtual ~CTransform() = default;

  virtual IpResult SetDefaultInputTraits(const IMAGE_TRAITS& traits) = 0;
  virtual IpResult SetParameters(const ParameterBlock& parameters) = 0;
  // The size is 0 for a transform that has no header of its own.
  virtual IpResult GetHeaderBufferSize(uint32_t& size) = 0;
  virtual IpResult ParseHeader(std::span<const uint8_t> input, Transfer& transfer, IMAGE_TRAITS& inputTraits,
                               IMAGE_TRAITS& outputTraits) = 0;
  virtual IpResult GetBufferSizes(uint32_t& minInputBlock, uint32_t& minOutputSize) = 0;
  // Writes at most one row. The input is shorter than the minimum block only at the end of the data, and is
  // absent once it has all been used.
  virtual IpResult Convert(std::optional<std::span<const uint8_t>> input, std::span<uint8_t> output,
                           Transfer& transfer) = 0;
  // The previous transform has ended a page.
  virtual IpResult OnNewPage() = 0;
  virtual IpResult NotSupported() = 0;

  TransformKind Kind() const { return m_kind; }

  // The block that the pipe hands to SetParameters when data first reaches the transform.
  ParameterBlock& Parameters() { return m_parameters; }

protected:
  explicit CTransform(TransformKind kind) : m_kind(kind) {}

private:
  friend class CImagePipe;

  enum class State { New, HeaderPending, Running, OutputPending, Flushing, Done };

  bool HasParsedHeader() const { return m_state >= State::Running; }

  const TransformKind m_kind;
  State m_state = State::New;
  ParameterBlock m_parameters{};
  IMAGE_TRAITS m_inputTraits;
  IMAGE_TRAITS m_outputTraits;
  uint32_t m_minInputBlock = 0;
  uint32_t m_minOutputSize = 0;
};

}  // namespace RkImagePipeline
