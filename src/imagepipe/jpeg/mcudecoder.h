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

// Decodes MCUs into the row buffers, block by block, and can pause between any two blocks. Owned by the JPEG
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

  struct Progress {
    Outcome outcome;  // Of the last MCU that it went into.
    size_t mcus;      // How many were completed.
  };

  CMcuDecoder(const Frame& frame, const CTables& tables, CRowBuffers& rows, Options options);

  // Decodes the MCU at the column, which must come before the end column, and then those after it up to the
  // end, for as long as each is complete and the data is open and holds the whole of the next block. Nothing
  // but a block can come next in open data, so these are the MCUs that a call for each would decode.
  Progress Decode(CEntropyBuffer& data, size_t column, size_t end);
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

  Outcome DecodeMcu(CEntropyBuffer& data, CBitReader& reader, size_t column);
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
