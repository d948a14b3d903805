#pragma once

#include "iostack/ideviceconnection.h"

namespace RkIOStack {

// Builds the kind of connection that suits a device. Any thread may call it.
class CIOFactory {
public:
  // A closed connection to the first of these functions that can be opened; null on any failure. The device
  // must outlive it.
  static RefPtr<IDeviceConnection> CreateDeviceConnection(
      RkDeviceManager::IDevice* device, const RkDeviceManager::DeviceFunctionTypes& functionTypes) noexcept;
};

}  // namespace RkIOStack
