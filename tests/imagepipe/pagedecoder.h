#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "imagepipe/convertcolorspacetransform.h"
#include "imagepipe/imagepipe.h"
#include "imagepipe/jpegdecodetransform.h"

// Drives a pipe as the scan engine does. The tests, the fuzz target and the benchmark share it.

namespace RkImagePipeline::Testing {

using Bytes = std::vector<uint8_t>;

struct PageOptions {
  bool toRgb = true;
  bool feeder = false;
  bool rawOutput = false;
  bool acVariant = false;
  bool oneLookUpRuns = true;
  uint32_t inputPiece = 1 << 16;
  uint32_t outputPiece = 1 << 16;
  VectorPath path = WidestVectorPath();
};

struct Page {
  IpResult result = 0;
  size_t consumed = 0;  // The bytes of the stream that the pipe took.
  IMAGE_TRAITS traits;
  Bytes rows;
};

inline std::unique_ptr<CImagePipe> MakePipe(const PageOptions& options) {
  auto pipe = std::make_unique<CImagePipe>();
  auto decoder = std::make_unique<CJPEGDecodeTransform>(options.path, options.oneLookUpRuns);
  decoder->Parameters()[CJPEGDecodeTransform::kRawOutputParameter] = options.rawOutput;
  decoder->Parameters()[CJPEGDecodeTransform::kAcVariantParameter] = options.acVariant;
  pipe->ipAddTransform(std::move(decoder));
  if (options.toRgb) {
    auto converter = std::make_unique<CConvertColorSpaceTransform>(options.path);
    converter->Parameters()[CConvertColorSpaceTransform::kModeParameter] =
        CConvertColorSpaceTransform::kYCbCrToRgb;
    pipe->ipAddTransform(std::move(converter));
  }
  pipe->ipSetDefaultInputTraits({640, 24, 3, 300, 300, kUnknownRowCount, 1, 1, options.feeder});
  return pipe;
}

struct Pumped {
  IpResult result;  // The one that ended the page.
  size_t consumed;
};

// Hands the sink each piece of output.
template <class Sink>
Pumped Pump(CImagePipe& pipe, std::span<const uint8_t> stream, const PageOptions& options, Sink sink) {
  Bytes output(options.outputPiece);
  Pumped pumped = {0, 0};
  while (!(pumped.result & (IP_DONE | IP_FAILED))) {
    const auto size = static_cast<uint32_t>(std::min<size_t>(stream.size(), options.inputPiece));
    uint32_t used = 0, nextPosition = 0, written = 0, position = 0;
    pumped.result = pipe.ipConvert(size, size ? stream.data() : nullptr, &used, &nextPosition,
                                   options.outputPiece, output.data(), &written, &position);
    stream = stream.subspan(used);
    pumped.consumed += used;
    sink(std::span<const uint8_t>(output).first(written));
  }
  return pumped;
}

inline Page DecodePage(std::span<const uint8_t> stream, const PageOptions& options = {}) {
  const auto pipe = MakePipe(options);
  Page page;
  const auto [result, consumed] = Pump(*pipe, stream, options, [&](std::span<const uint8_t> piece) {
    page.rows.insert(page.rows.end(), piece.begin(), piece.end());
  });
  page.result = result;
  page.consumed = consumed;
  pipe->ipGetImageTraits(page.traits);
  return page;
}

}  // namespace RkImagePipeline::Testing
