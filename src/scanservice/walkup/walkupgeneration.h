#pragma once

#include <cstdint>

namespace RkDeviceModel {

// The walk-up schema that a device speaks. The second adds documents for capabilities and for the kind of
// each event.
enum class WalkupGeneration : uint32_t { Unknown, First, Second };

}  // namespace RkDeviceModel
