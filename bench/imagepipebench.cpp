#include <fstream>
#include <iterator>
#include <stdexcept>

#include "bench/bench.h"
#include "tests/imagepipe/pagedecoder.h"

namespace Bench {
namespace {

using namespace RkImagePipeline::Testing;
using RkImagePipeline::VectorPath;

// Against libjpeg-turbo at its fastest settings. Grainy, tinted paper makes more coded data, and is held to
// the same limits. So is the SSE2 path, which a processor without AVX2 takes, against libjpeg-turbo kept to
// SSE2.
struct PageLimit {
  const char* name;
  bool sse2;  // Otherwise on the widest path.
  double limit;
};
constexpr PageLimit kPages[] = {{"colour", false, 1.1},        {"grey", false, 1.0},
                                {"tinted colour", false, 1.1}, {"tinted grey", false, 1.0},
                                {"colour", true, 1.1},         {"grey", true, 1.0}};

// The yardstick program has left each page, its decoded size and its own time in the current folder.
Row MeasurePage(const PageLimit& kind) {
  const std::string name = std::string(kind.name) + (kind.sse2 ? " on SSE2" : "");
  std::ifstream page(name + ".jpg", std::ios::binary), figures(name + ".txt");
  size_t pageBytes = 0;
  double yardstick = 0;
  if (!page || !(figures >> pageBytes >> yardstick)) throw std::runtime_error("the yardstick has not run");
  const Bytes stream(std::istreambuf_iterator<char>(page), {});

  PageOptions options;
  if (kind.sse2) options.path = VectorPath::Sse2;
  const double measured = BestRunMilliseconds(WallMilliseconds, [&] {
    size_t bytes = 0;
    const auto result =
        Pump(*MakePipe(options), stream, options, [&](auto piece) { bytes += piece.size(); }).result;
    if (result != RkImagePipeline::IP_DONE || bytes != pageBytes) {
      throw std::runtime_error("the " + name + " page did not decode");
    }
  });
  return {"Decode a 5100 x 6600 " + std::string(kind.name) + " page" + (kind.sse2 ? ", SSE2" : ""),
          kind.sse2 ? "libjpeg-turbo on SSE2" : "libjpeg-turbo", measured, yardstick, kind.limit};
}

}  // namespace

void MeasureImagePipe(Table& table) {
  for (const PageLimit& kind : kPages) table.push_back(MeasurePage(kind));
}

}  // namespace Bench
