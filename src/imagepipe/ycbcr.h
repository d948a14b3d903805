#pragma once

#include <cstdint>
#include <span>

#include "imagepipe/vectorpath.h"

namespace RkImagePipeline {

// Turns pixels of Y, Cb and Cr into as many pixels of R, G and B.
void ConvertYCbCrToRgb(std::span<const uint8_t> input, std::span<uint8_t> output, VectorPath path);

}  // namespace RkImagePipeline
