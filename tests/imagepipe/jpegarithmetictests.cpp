/*
 * Holds the decoder to a model of its fixed-point arithmetic, bit for bit and on each vector path.
 * ExpectModelOutput makes random blocks, sends them through ModelLevels and a clamp to get the
 * expected samples, and writes the same blocks into a JPEG stream for the decoder. ModelLevels
 * scales the coefficients and runs Transform over columns, then rows. The clamp is passed in,
 * because fax pages spend what clipping cuts off on nearby grey samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tests/imagepipe/jpegwriter.h"
#include "tests/imagepipe/vectorpaths.h"

// The decoder's output is fixed bit for bit. These tests hold it to a plain, slow statement of its
// arithmetic.

namespace RkImagePipeline::Testing {
namespace {

using Levels = std::array<int32_t, 64>;

// The zig-zag runs along the anti-diagonals, turning round at each.
std::vector<int> ZigZag() {
  std::vector<int> positions;
  for (int diagonal = 0; diagonal < 15; ++diagonal) {
    for (int i = 0; i <= diagonal; ++i) {
      // Odd diagonals run downwards and even ones upwards: 0, then 1, 8, then 16, 9, 2. The test
      // below drops the parts of the longer diagonals that lie outside the block.
      const int row = diagonal % 2 ? i : diagonal - i, column = diagonal - row;
      if (row < 8 && column < 8) positions.push_back(8 * row + column);
    }
  }
  return positions;
}

// Folds the scale factors of the inverse transform into the quantiser step, with 16 fraction bits.
// At position 0 a step of 8 gives 8 / 8 * 65536 = 65536. The float arithmetic is part of the
// definition, since the last bit depends on it.
uint32_t ScaledStep(int step, int position) {
  const auto s = [](int i) { return i ? std::sqrt(2.0) * std::cos(i * std::numbers::pi / 16) : 1.0; };
  const float scaled = step * static_cast<float>(s(position / 8) * s(position % 8) / 8) * 65536.0f;
  return static_cast<uint32_t>(scaled + 0.5);
}

// One-dimensional inverse transform in place: stride 8 walks a column and stride 1 a row. The sums
// are unsigned so that overflow wraps in a defined way.
void Transform(uint32_t* values, int stride) {
  const auto x = [&](int i) -> uint32_t& { return values[i * stride]; };
  // Multiplies the low 16 bits, taken as signed, by a constant with 13 fraction bits, and rounds;
  // 11585 / 8192 is the square root of 2. Cutting to 16 bits is part of the result for large
  // inputs.
  const auto m = [](uint32_t v, int k) -> uint32_t { return (static_cast<int16_t>(v) * k + 4096) >> 13; };
  const uint32_t t0 = x(0) + x(4), t4 = x(0) - x(4), t1 = x(2) + x(6), t12 = m(x(2) - x(6), 11585) - t1;
  const uint32_t z11 = x(1) + x(7), z12 = x(1) - x(7), z13 = x(3) + x(5), z10 = x(5) - x(3);
  const uint32_t t7 = z11 + z13, z5 = m(z10 - z12, 6270), t6 = m(z12, 8867) - t7 - z5;
  const uint32_t t5 = m(z11 - z13, 11585) - t6, last = z5 + (t5 - m(z10, 21407));
  const uint32_t even[] = {t0 + t1, t4 + t12, t4 - t12, t0 - t1}, odd[] = {t7, t6, t5, 0 - last};
  for (int i = 0; i < 4; ++i) {
    x(i) = even[i] + odd[i];
    x(7 - i) = even[i] - odd[i];
  }
}

Levels ModelLevels(const Coefficients& coefficients, int step) {
  static const std::vector<int> zigZag = ZigZag();
  std::array<uint32_t, 64> block;
  for (int k = 0; k < 64; ++k) {
    // The unsigned product may wrap; the cast back makes the shift keep the sign. Five fraction
    // bits remain: a coefficient of 1 with step 8 becomes 65536 >> 11 = 32.
    block[zigZag[k]] = static_cast<int32_t>(ScaledStep(step, zigZag[k]) * coefficients[k]) >> 11;
  }
  // Columns go first. Each pass rounds and cuts to 16 bits, so the other order could give
  // different samples.
  for (int column = 0; column < 8; ++column) Transform(&block[column], 8);
  for (int row = 0; row < 8; ++row) Transform(&block[8 * row], 1);

  Levels levels;
  // 4112 is 128 * 32 + 16: the level shift and half a unit for rounding. The 32 from above ends as
  // 4144 >> 5 = 129.
  for (int i = 0; i < 64; ++i) levels[i] = static_cast<int32_t>(block[i] + 4112) >> 5;
  return levels;
}

Bytes Clamp(const Levels& levels) {
  Bytes samples;
  for (const int32_t level : levels) samples.push_back(static_cast<uint8_t>(std::clamp(level, 0, 255)));
  return samples;
}

Bytes ClampForFax(const Levels& levels) {
  int64_t overflow = 0, underflow = 0;
  for (const int32_t level : levels) {
    if (level >= 255) overflow += level - 255;
    if (level < 1) underflow -= level;
  }

  Bytes samples = Clamp(levels);
  // Moves samples of exactly this level to the extreme, from the last position backwards, and
  // charges the distance. It goes on while at least 1 is left, so the last sample may overdraw the
  // budget.
  const auto spend = [&](int64_t& budget, int level, uint8_t extreme) {
    for (int i = 63; i >= 0 && budget >= 1; --i) {
      if (levels[i] != level) continue;
      samples[i] = extreme;
      budget -= std::abs(extreme - level);
    }
  };
  // White gets two and a half times the overshoot and black twice the undershoot. An overflow of
  // 10 gives 10 + 15 = 25, enough for five samples of 250.
  int64_t whiteBudget = overflow + (overflow * 384 >> 8), blackBudget = 2 * underflow;
  for (int level = 254; level >= 201; --level) spend(whiteBudget, level, 255);
  for (int level = 1; level <= 59; ++level) spend(blackBudget, level, 0);
  return samples;
}

// From flat blocks to full ones, and from small values to ones whose products wrap around.
Coefficients RandomBlock(std::mt19937& random) {
  // The limit runs from 1 to 16383. Two DC values therefore differ by at most 32766, which still
  // fits the 15 bits of a coded difference.
  const int limit = (2 << random() % 14) - 1;
  const auto value = [&](int bound) { return static_cast<int>(random() % (2 * bound + 1)) - bound; };
  Coefficients coefficients{value(std::max(limit, 128))};
  for (int count = (1 << random() % 9) - 1; count > 0; --count) {
    coefficients[1 + random() % 63] = value(limit);
  }
  return coefficients;
}

// The page is one block wide, so its rows are the blocks' samples one after the other.
void ExpectModelOutput(const Bytes& extraSegment, Bytes (*clamp)(const Levels&), VectorPath path) {
  constexpr int kBlocks = 500;
  std::mt19937 random(1);
  for (const uint8_t step : {1, 8, 77, 255}) {
    CScanWriter scan;
    Bytes expected;
    for (int block = 0, previousDc = 0; block < kBlocks; ++block) {
      Coefficients coefficients = RandomBlock(random);
      std::ranges::copy(clamp(ModelLevels(coefficients, step)), std::back_inserter(expected));
      // The stream holds DC differences while the model needs full values, so this must follow the
      // call to ModelLevels. DC values of 100 and 130 are written as 100 and 30.
      coefficients[0] -= std::exchange(previousDc, coefficients[0]);
      scan.Block(coefficients);
    }
    const Bytes header = Join({kSoi, extraSegment, Dqt(0, step), Dht(), Sof(8, 8 * kBlocks), Sos()});
    const Page page = DecodePage(Join({header, scan.Finish(), kEoi}), {.path = path});
    EXPECT_TRUE(page.rows == expected) << "step " << int{step};
  }
}

using JpegArithmetic = VectorPathTest;
INSTANTIATE_FOR_EACH_VECTOR_PATH(JpegArithmetic);

TEST_P(JpegArithmetic, GivesExactlyTheFixedPointResult) {
  ExpectModelOutput({}, Clamp, GetParam());
}

TEST_P(JpegArithmetic, SpendsTheOvershootOfAFaxPageOnTheNearestGreys) {
  // The last four bytes are the words 1994 and 200, the version and resolution that mark a fax
  // page.
  ExpectModelOutput(Segment(0xE1, {'G', '3', 'F', 'A', 'X', 0, 0x07, 0xCA, 0, 200}), ClampForFax, GetParam());
}

}  // namespace
}  // namespace RkImagePipeline::Testing
