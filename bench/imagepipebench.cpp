#include <stdexcept>

#include "bench/bench.h"
#include "tests/imagepipe/pagedecoder.h"

namespace Bench {
namespace {

using namespace RkImagePipeline::Testing;
using RkImagePipeline::VectorPath;

// Against libjpeg-turbo at its fastest settings. Grainy, tinted paper makes more coded data, and is held to
// the same limits. So is the SSE2 path, which a processor without AVX2 takes, against libjpeg-turbo kept to
// SSE2, except for colour: there the inverse DCT works on four 32-bit values a vector, so as to stay exact
// on damaged data, and that brings it close to the library's time.
struct PageLimit {
  const char* name;
  bool sse2;  // Otherwise on the widest path.
  double limit;

  std::string Figures() const { return std::string(name) + (sse2 ? " on SSE2" : ""); }
};
constexpr PageLimit kPages[] = {{"colour", false, 1.1},        {"grey", false, 1.0},
                                {"tinted colour", false, 1.1}, {"tinted grey", false, 1.0},
                                {"colour", true, 1.15},        {"grey", true, 1.0}};

Best ReadRounds(const PageLimit& kind, Side side) {
  const auto best = ReadBest(kind.Figures(), side);
  if (!best) throw std::runtime_error("no decode rounds have run; ./dev bench runs them first");
  return *best;
}

// The rounds have left each side's best decode of each page in the current folder.
Row MeasurePage(const PageLimit& kind) {
  const Best driver = ReadRounds(kind, Side::Driver), yardstick = ReadRounds(kind, Side::Yardstick);
  if (driver.decodes != yardstick.decodes) {
    throw std::runtime_error("the two sides decoded the " + kind.Figures() + " page in unequal turns");
  }
  if (driver.bytes != yardstick.bytes) {
    throw std::runtime_error("the " + kind.Figures() + " page decoded to another size than libjpeg-turbo's");
  }
  return {"Decode a 5100 x 6600 " + std::string(kind.name) + " page" + (kind.sse2 ? ", SSE2" : ""),
          kind.sse2 ? "libjpeg-turbo on SSE2" : "libjpeg-turbo", driver.milliseconds, yardstick.milliseconds,
          kind.limit};
}

}  // namespace

void DriverDecodeRound() {
  for (const PageLimit& kind : kPages) {
    const Bytes stream = ReadPage(kind.name);
    PageOptions options;
    if (kind.sse2) options.path = VectorPath::Sse2;
    DecodeRound(kind.Figures(), Side::Driver, WallMilliseconds, [&] {
      size_t bytes = 0;
      const auto result =
          Pump(*MakePipe(options), stream, options, [&](auto piece) { bytes += piece.size(); }).result;
      if (result != RkImagePipeline::IP_DONE) {
        throw std::runtime_error("the " + kind.Figures() + " page did not decode");
      }
      return bytes;
    });
  }
}

void MeasureImagePipe(Table& table) {
  for (const PageLimit& kind : kPages) table.push_back(MeasurePage(kind));
}

}  // namespace Bench
