#pragma once

#include "imagepipe/jpeg/block.h"

namespace RkImagePipeline::Jpeg {

// Stores a transformed luminance block of a fax page. Ringing around black text on white paper overshoots
// both ends of the scale; what is clipped there is spent on making the nearest greys pure white or black.
void StoreFaxLuminance(const Block& block, BlockTarget target);

}  // namespace RkImagePipeline::Jpeg
