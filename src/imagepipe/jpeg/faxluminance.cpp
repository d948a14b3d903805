#include "imagepipe/jpeg/faxluminance.h"

#include <algorithm>
#include <cstdlib>

namespace RkImagePipeline::Jpeg {
namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 255;
constexpr int kDarkestToWhiten = 201;
constexpr int kLightestToBlacken = 59;

// The samples of a block, with a list for each level of the places that have it, the last place first.
class CSamplesByLevel {
public:
  CSamplesByLevel() { m_first.fill(kEnd); }

  void Set(uint8_t place, uint8_t level) {
    m_samples[place] = level;
    m_next[place] = m_first[level];
    m_first[level] = place;
  }

  // Gives samples the extreme level, the nearest first, until the changes have used up the budget.
  void PushTo(int extreme, int farthest, int64_t budget) {
    const int step = farthest > extreme ? 1 : -1;
    for (int level = extreme + step; budget > 0 && level != farthest + step; level += step) {
      for (uint8_t place = m_first[level]; budget > 0 && place != kEnd; place = m_next[place]) {
        m_samples[place] = static_cast<uint8_t>(extreme);
        budget -= std::abs(level - extreme);
      }
    }
  }

  void Store(BlockTarget target) const {
    for (size_t row = 0; row < kBlockSide; ++row) {
      std::copy_n(&m_samples[row * kBlockSide], kBlockSide, target.Row(row));
    }
  }

private:
  static constexpr uint8_t kEnd = kBlockSize;

  std::array<uint8_t, kBlockSize> m_samples;
  std::array<uint8_t, kBlockSize> m_next;
  std::array<uint8_t, kWhite + 1> m_first;
};

}  // namespace

void StoreFaxLuminance(const Block& block, BlockTarget target) {
  CSamplesByLevel samples;
  int64_t overflow = 0;
  int64_t underflow = 0;
  for (uint8_t place = 0; place < kBlockSize; ++place) {
    const int32_t level = ToLevel(block[place]);
    overflow += std::max(level - kWhite, 0);
    underflow += std::max(kBlack - level, 0);
    samples.Set(place, static_cast<uint8_t>(std::clamp(level, kBlack, kWhite)));
  }

  samples.PushTo(kWhite, kDarkestToWhiten, overflow * 5 / 2);
  samples.PushTo(kBlack, kLightestToBlacken, underflow * 2);
  samples.Store(target);
}

}  // namespace RkImagePipeline::Jpeg
