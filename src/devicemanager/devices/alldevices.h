#pragma once

#include "devicemanager/devices/usbdevices.h"

namespace RkDeviceManager {

// The devices of the chosen kinds as one list. They belong to the lists of their kinds, of which USB's is the
// only one.
class CAllDevices final : public IDevices {
public:
  CAllDevices();
  ~CAllDevices() override;

  uint32_t GetCount() const override;
  IDevice* GetDevice(uint32_t index) const override;
  HRESULT GetInstalledDevices(RkUtils::IProgressSink* progress) override;
  void Clear() override;
  HRESULT Detach(uint32_t index, IDevice** device) override;

  HRESULT GetInstalledDevices(uint32_t kindMask, RkUtils::IProgressSink* progress);

private:
  CUSBDevices m_usbDevices;
  std::vector<IDevice*> m_devices;
};

}  // namespace RkDeviceManager
