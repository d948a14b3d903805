#include <fstream>
#include <iterator>
#include <stdexcept>

#include "bench/bench.h"
#include "tests/imagepipe/pagedecoder.h"

namespace Bench {
namespace {

using namespace RkImagePipeline::Testing;

constexpr double kLimit = 1.5;

// The yardstick program has left each page, its decoded size and its own time in the current folder.
Row MeasurePage(const std::string& name) {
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
  return {"Decode a 5100 x 6600 " + name + " page", "libjpeg-turbo", measured, yardstick, kLimit};
}

}  // namespace

void MeasureImagePipe(Table& table) {
  for (const char* name : {"colour", "grey", "tinted colour", "tinted grey"}) {
    table.push_back(MeasurePage(name));
  }
}

}  // namespace Bench
