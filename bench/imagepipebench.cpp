#include <fstream>
#include <iterator>
#include <stdexcept>

#include "bench/bench.h"
#include "tests/imagepipe/pagedecoder.h"

namespace Bench {
namespace {

using namespace RkImagePipeline::Testing;

// Against libjpeg-turbo at its fastest settings. Grainy, tinted paper makes more coded data, and is held to
// the same limits.
struct PageLimit {
  const char* name;
  double limit;
};
constexpr PageLimit kPages[] = {{"colour", 1.1}, {"grey", 1.0}, {"tinted colour", 1.1}, {"tinted grey", 1.0}};

// The yardstick program has left each page, its decoded size and its own time in the current folder.
Row MeasurePage(const std::string& name, double limit) {
  std::ifstream page(name + ".jpg", std::ios::binary), figures(name + ".txt");
  size_t pageBytes = 0;
  double yardstick = 0;
  if (!page || !(figures >> pageBytes >> yardstick)) throw std::runtime_error("the yardstick has not run");
  const Bytes stream(std::istreambuf_iterator<char>(page), {});

  const double measured = CpuMilliseconds([&] {
    const PageOptions options;
    size_t bytes = 0;
    const auto result = Pump(*MakePipe(options), stream, options, [&](auto piece) { bytes += piece.size(); });
    if (result != RkImagePipeline::IP_DONE || bytes != pageBytes) {
      throw std::runtime_error("the " + name + " page did not decode");
    }
  });
  return {"Decode a 5100 x 6600 " + name + " page", "libjpeg-turbo", measured, yardstick, limit};
}

}  // namespace

void MeasureImagePipe(Table& table) {
  for (const auto& [name, limit] : kPages) table.push_back(MeasurePage(name, limit));
}

}  // namespace Bench
