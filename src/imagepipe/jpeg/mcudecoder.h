#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imagepipe/jpeg/block.h"
#include "imagepipe/jpeg/entropybuffer.h"
#include "imagepipe/jpeg/frame.h"
#include "imagepipe/jpeg/rowbuffers.h"
#include "imagepipe/jpeg/tables.h"
#include "imagepipe/vectorpath.h"

namespace RkImagePipeline::Jpeg {

// Decodes the blocks of an MCU into the row buffers, and can pause between any two of them. Owned by the JPEG
// transform, whose tables and row buffers outlive it.
class CMcuDecoder {
public:
  struct Options {
    bool acVariant = false;
    bool faxLuminance = false;
    // Decodes a short run of zeros and the value after it with one look-up. Without, each code and each value
    // is taken on its own; both ways give the same coefficients, and stop at the same bit.
    bool oneLookUpRuns = true;
    VectorPath path = VectorPath::Sse2;
  };

  enum class Outcome {
    Complete,
    NeedsData,  // The next call goes on where this one stopped.
    CutShort,   // The data ends inside the MCU.
    Invalid,
  };

  CMcuDecoder(const Frame& frame, const CTables& tables, CRowBuffers& rows, Options options);

  Outcome Decode(CEntropyBuffer& data, size_t column);
  void ResetPredictors() { m_predictors = {}; }

private:
  // How to decode one of the MCU's blocks, and where it goes.
  struct BlockPlan {
    size_t component;
    const QuantisationTable& quantisation;
    const CDcTable& dc;
    const CAcTable& ac;
    BlockTarget firstTarget;
    size_t bytesPerColumn;
    bool faxLuminance;
  };

  enum class Coefficients { Flat, Detailed, Invalid };

  bool ReadDc(CBitReader& reader, const BlockPlan& plan);
  template <bool OneLookUpRuns>
  Coefficients ReadAc(CBitReader& reader, const BlockPlan& plan);
  void StoreBlock(const BlockPlan& plan, size_t column, Coefficients coefficients);

  std::vector<BlockPlan> m_plans;
  size_t m_nextPlan = 0;
  bool m_acVariant;
  bool m_oneLookUpRuns;
  VectorPath m_path;
  std::array<uint32_t, kMaxComponents> m_predictors{};
  Block m_block{};  // Between blocks, zero but for its first value.
};

}  // namespace RkImagePipeline::Jpeg
