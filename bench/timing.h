#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Bench {

// The decode rows set the driver, under Wine, against a native yardstick, so the two sides cannot share a
// process. Instead they take turns in rounds, which `./dev bench` runs: in a round one side decodes each page
// a few times and folds its best single decode into a file of its own. A round lasts a few seconds, so a slow
// spell of the machine meets rounds of both sides, or spoils neither side's best over all its rounds.
inline constexpr int kDecodesPerRound = 10;

enum class Side { Driver, Yardstick };

// What one side's rounds have left for a page.
struct Best {
  size_t bytes;  // What each decode gave.
  double milliseconds;
  int decodes;  // How many the best is the best of.
};

// A page that `yardstick encode` has left in the current folder.
inline std::vector<uint8_t> ReadPage(const std::string& name) {
  std::ifstream file(name + ".jpg", std::ios::binary);
  std::vector<uint8_t> stream(std::istreambuf_iterator<char>(file), {});
  if (stream.empty()) throw std::runtime_error("the " + name + " page has not been encoded");
  return stream;
}

inline std::string BestFile(const std::string& page, Side side) {
  return page + (side == Side::Driver ? ".driver.txt" : ".yardstick.txt");
}

inline std::optional<Best> ReadBest(const std::string& page, Side side) {
  std::ifstream file(BestFile(page, side));
  Best best;
  if (!(file >> best.bytes >> best.milliseconds >> best.decodes)) return std::nullopt;
  return best;
}

// One side's round for one page. `decode` decodes it once and gives the decoded size. Each decode is timed
// on its own, in the milliseconds of the given wall clock: under Wine processor time comes in ticks of 10 ms,
// too coarse for a decode of 50 to 90 ms. Other programs only ever add time, so the best decode holds.
template <class Clock, class Decode>
void DecodeRound(const std::string& page, Side side, Clock now, Decode decode) {
  std::optional<Best> best = ReadBest(page, side);
  for (int run = 0; run < kDecodesPerRound; ++run) {
    const double start = now();
    const size_t bytes = decode();
    const double milliseconds = now() - start;
    if (!best) best = {bytes, milliseconds, 0};
    if (bytes != best->bytes) throw std::runtime_error("the " + page + " page decoded to another size");
    best->milliseconds = std::min(best->milliseconds, milliseconds);
    ++best->decodes;
  }

  std::ofstream file(BestFile(page, side));
  if (!(file << best->bytes << ' ' << best->milliseconds << ' ' << best->decodes << '\n' << std::flush)) {
    throw std::runtime_error("could not write " + BestFile(page, side));
  }
}

}  // namespace Bench
