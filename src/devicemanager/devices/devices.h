#pragma once

#include <memory>
#include <vector>

#include "devicemanager/idevices.h"

namespace RkDeviceManager {

// A list of one kind of device, which it owns. What is left to a derived class is finding them.
template <class Device>
class CDevicesT : public IDevices {
public:
  uint32_t GetCount() const override { return uint32_t(m_devices.size()); }
  IDevice* GetDevice(uint32_t index) const override {
    return index < m_devices.size() ? m_devices[index].get() : nullptr;
  }
  void Clear() override { m_devices.clear(); }

  HRESULT Detach(uint32_t index, IDevice** device) override {
    if (index >= m_devices.size()) return DMError_InvalidArg;
    if (device) *device = m_devices[index].release();
    m_devices.erase(m_devices.begin() + index);
    return S_OK;
  }

protected:
  std::vector<std::unique_ptr<Device>> m_devices;
};

}  // namespace RkDeviceManager
