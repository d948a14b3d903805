#pragma once

#include <cstdint>

#include "imagepipe/jpeg/block.h"
#include "imagepipe/vectorpath.h"

namespace RkImagePipeline::Jpeg {

// The fast transform of Arai, Agui and Nakajima, first the columns, then the rows. Leaves the
// coefficients zero, ready for the next block.
Block InverseDct(Block& coefficients, VectorPath path);

// Transforms a block as the above does and stores it as samples.
void StoreTransformedSamples(Block& coefficients, BlockTarget target, VectorPath path);

// Gives what the two above would for a block that has no coefficient but the first.
void StoreFlatSamples(int32_t dcCoefficient, BlockTarget target);

}  // namespace RkImagePipeline::Jpeg
