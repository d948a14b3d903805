#include "sim/paper/image.h"

#include <algorithm>
#include <cstdlib>

namespace Sim {

int Difference(const Image& first, const Image& second) {
  constexpr int kIncomparable = 256;
  const size_t lineBytes = BytesPerLine(first.mode, first.width);
  if (first.mode != second.mode || first.width != second.width || first.height != second.height ||
      first.pixels.size() != lineBytes * first.height || second.pixels.size() != first.pixels.size()) {
    return kIncomparable;
  }

  int largest = 0;
  if (first.mode != Mode::BlackAndWhite) {
    for (size_t i = 0; i < first.pixels.size(); ++i) {
      largest = std::max(largest, std::abs(first.pixels[i] - second.pixels[i]));
    }
    return largest;
  }

  const int lastByteMask = 0xFF << (lineBytes * 8 - first.width);
  for (size_t i = 0; i < first.pixels.size(); ++i) {
    const int mask = (i + 1) % lineBytes == 0 ? lastByteMask : 0xFF;
    if ((first.pixels[i] ^ second.pixels[i]) & mask) return 255;
  }
  return 0;
}

}  // namespace Sim
