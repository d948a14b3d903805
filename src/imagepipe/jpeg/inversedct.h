#pragma once

#include <cstdint>

#include "imagepipe/jpeg/block.h"

namespace RkImagePipeline::Jpeg {

// The fast transform of Arai, Agui and Nakajima, first the columns, then the rows. Leaves the
// coefficients zero, ready for the next block.
Block InverseDct(Block& coefficients);

// Stores a transformed block as samples.
void StoreSamples(const Block& block, BlockTarget target);

// Gives what the two above would for a block that has no coefficient but the first.
void StoreFlatSamples(int32_t dcCoefficient, BlockTarget target);

}  // namespace RkImagePipeline::Jpeg
