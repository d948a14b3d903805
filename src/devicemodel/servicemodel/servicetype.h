#pragma once

#include <cstdint>

namespace RkDeviceModel {

enum class ServiceType : int32_t {
  Scan = 1,
};

}  // namespace RkDeviceModel
