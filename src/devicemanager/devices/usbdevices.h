#pragma once

#include "devicemanager/devices/devices.h"
#include "devicemanager/devices/usbdevice.h"

namespace RkDeviceManager {

// The installed USB devices. A fill that fails keeps those that it had found.
class CUSBDevices final : public CDevicesT<CUSBDevice> {
public:
  CUSBDevices();
  ~CUSBDevices() override;

  HRESULT GetInstalledDevices(RkUtils::IProgressSink* progress) override;

private:
  HRESULT AddDevicesAmong(const DevNodeList& nodes, RkUtils::IProgressSink* progress);
};

}  // namespace RkDeviceManager
