#pragma once

#include <memory>

#include "devicemanager/tree/devnodecache.h"

namespace RkDeviceManager {

// The library's one picture of the device tree. Null while the library is stopped.
std::shared_ptr<CDevNodeCache> GetDevNodeCache();

}  // namespace RkDeviceManager
