#include "imagepipe/jpeg/mcudecoder.h"

#include "imagepipe/jpeg/faxluminance.h"
#include "imagepipe/jpeg/inversedct.h"

namespace RkImagePipeline::Jpeg {
namespace {

constexpr size_t kMaxDcBits = 16;
constexpr uint8_t kEndOfBlock = 0x00;
constexpr uint8_t kSixteenZeros = 0xF0;

// Leaves five of the table's 16 fractional bits. The product may wrap around on damaged data.
int32_t Dequantise(uint32_t step, uint32_t value) {
  return static_cast<int32_t>(step * value) >> (16 - kFractionBits);
}

}  // namespace

CMcuDecoder::CMcuDecoder(const Frame& frame, const CTables& tables, CRowBuffers& rows, Options options)
    : m_acVariant(options.acVariant), m_oneLookUpRuns(options.oneLookUpRuns), m_path(options.path) {
  for (size_t c = 0; c < frame.componentCount; ++c) {
    const Component& component = frame.slots[c];
    for (size_t row = 0; row < component.verticalFactor; ++row) {
      for (size_t column = 0; column < component.horizontalFactor; ++column) {
        m_plans.push_back({c, tables.Quantisation(component), tables.Dc(component), tables.Ac(component),
                           rows.Target(c, row, column), component.horizontalFactor * kBlockSide,
                           options.faxLuminance && c == 0});
      }
    }
  }
}

// Everything is inlined here so that the bit reader lives in registers, from block to block.
[[gnu::flatten]] CMcuDecoder::Progress CMcuDecoder::Decode(CEntropyBuffer& data, size_t column, size_t end) {
  CBitReader reader = data.BeginBlock();
  Progress progress = {Outcome::Complete, 0};
  do {
    progress.outcome = DecodeMcu(data, reader, column + progress.mcus);
    if (progress.outcome != Outcome::Complete) break;
    ++progress.mcus;
  } while (column + progress.mcus < end && !data.IsClosed() && data.CanDecodeBlock());
  return progress;
}

// The reader stands where the data's position is.
CMcuDecoder::Outcome CMcuDecoder::DecodeMcu(CEntropyBuffer& data, CBitReader& reader, size_t column) {
  for (; m_nextPlan < m_plans.size(); ++m_nextPlan) {
    if (!data.CanDecodeBlock()) return Outcome::NeedsData;

    const BlockPlan& plan = m_plans[m_nextPlan];
    reader.Refill();
    Coefficients coefficients = Coefficients::Invalid;
    if (ReadDc(reader, plan))
      coefficients = m_oneLookUpRuns ? ReadAc<true>(reader, plan) : ReadAc<false>(reader, plan);
    if (!data.EndBlock(reader)) return Outcome::CutShort;
    if (coefficients == Coefficients::Invalid) return Outcome::Invalid;

    StoreBlock(plan, column, coefficients);
  }
  m_nextPlan = 0;
  return Outcome::Complete;
}

bool CMcuDecoder::ReadDc(CBitReader& reader, const BlockPlan& plan) {
  const std::optional<uint8_t> size = plan.dc.Decode(reader);
  if (!size || *size > kMaxDcBits) return false;

  uint32_t& predictor = m_predictors[plan.component];
  if (*size > 0) predictor += reader.TakeSigned(*size);
  m_block[0] = Dequantise(plan.quantisation[0], predictor);
  return true;
}

template <bool OneLookUpRuns>
CMcuDecoder::Coefficients CMcuDecoder::ReadAc(CBitReader& reader, const BlockPlan& plan) {
  const size_t end = m_acVariant ? kBlockSize + 1 : kBlockSize;
  size_t k = 1;
  while (k < end) {
    if constexpr (!OneLookUpRuns) {
      reader.Refill();
    } else {
      // A refill leaves 56 bits, and at most 32 of them are taken before the next look-up (a coefficient
      // takes 31 at most; the first look-up of a block follows a refill and the DC value). So the look-up
      // needs no refill first and can run alongside it.
      const CAcTable::Run& run = plan.ac.FastRun(reader);
      reader.Refill();
      // A run that would leave the block goes the ordinary way, which takes its code before it fails: if the
      // data ends inside that code, the block has been cut short rather than damaged.
      if (run.length != 0 && k + run.zeros < kBlockSize) [[likely]] {
        k += run.zeros;
        m_block[kNaturalPosition[k]] = Dequantise(plan.quantisation[k], static_cast<uint32_t>(run.value));
        reader.Skip(run.length);
        ++k;
        continue;
      }
    }

    const std::optional<uint8_t> symbol = plan.ac.Decode(reader);
    if (!symbol) return Coefficients::Invalid;

    if (const size_t size = *symbol & 0xF) [[likely]] {
      k += *symbol >> 4;
      if (k >= kBlockSize) return Coefficients::Invalid;
      m_block[kNaturalPosition[k]] = Dequantise(plan.quantisation[k], reader.TakeSigned(size));
      ++k;
    } else if (*symbol == kEndOfBlock) {
      break;
    } else {
      k += 16;
      if (*symbol != kSixteenZeros || k > kBlockSize) return Coefficients::Invalid;
    }
  }
  return k == 1 ? Coefficients::Flat : Coefficients::Detailed;
}

void CMcuDecoder::StoreBlock(const BlockPlan& plan, size_t column, Coefficients coefficients) {
  const BlockTarget target{plan.firstTarget.samples + column * plan.bytesPerColumn, plan.firstTarget.stride};
  if (coefficients == Coefficients::Flat) return StoreFlatSamples(m_block[0], target);

  if (plan.faxLuminance) return StoreFaxLuminance(InverseDct(m_block, m_path), target);
  StoreTransformedSamples(m_block, target, m_path);
}

}  // namespace RkImagePipeline::Jpeg
