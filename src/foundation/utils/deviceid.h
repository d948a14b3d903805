#pragma once

#include <cstdint>
#include <string>

namespace RkUtils {

// A device's identity as a plain value.
struct CRkDeviceID {
  std::wstring name;
  std::wstring address;
  uint32_t type = 0;
};

}  // namespace RkUtils
