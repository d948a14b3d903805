#include <cstdlib>

#include "tests/imagepipe/pagedecoder.h"

// An input is a JPEG stream and then two bytes that say how to drive the pipe. Besides faults in memory and
// arithmetic, the target looks for a page whose rows depend on how the calls are cut, on the vector path or
// on the look-up of runs, for a finished page whose height or the input it takes do, and for one that
// disagrees with its traits. A failed page may stop at a place that depends on the cuts.

using namespace RkImagePipeline;
using namespace RkImagePipeline::Testing;

namespace {

// Fill bytes before the first marker move a short stream across the end of the pipe's first buffer.
constexpr size_t kFillBytes = 16200;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const auto flag = [flags = data[size - 2]](int bit) { return (flags >> bit & 1) != 0; };
  const uint32_t piece = 1 + 17 * data[size - 1];

  Bytes stream(flag(0) ? kFillBytes : 0, 0xFF);
  stream.insert(stream.end(), data, data + size - 2);

  PageOptions options{.toRgb = !flag(1),
                      .feeder = flag(2),
                      .rawOutput = flag(3),
                      .acVariant = flag(4),
                      .oneLookUpRuns = false,
                      .path = VectorPath::Sse2};
  const Page whole = DecodePage(stream, options);
  options.inputPiece = piece;
  options.outputPiece = 100 + piece;
  options.oneLookUpRuns = true;
  options.path = WidestVectorPath();
  const Page cut = DecodePage(stream, options);
  Require(cut.result == whole.result && cut.rows == whole.rows);
  if (whole.result != IP_DONE) return 0;

  Require(cut.consumed == whole.consumed && cut.traits.lNumRows == whole.traits.lNumRows);
  if (!options.rawOutput) {
    const size_t rowSize = static_cast<size_t>(whole.traits.lRowPixels) * whole.traits.iPixelComponents;
    Require(whole.rows.size() == rowSize * whole.traits.lNumRows);
  }
  return 0;
}
