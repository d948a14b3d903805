#pragma once

#include <functional>
#include <map>
#include <memory>

#include "devicemanager/devices/device.h"
#include "devicemanager/idevicemanager.h"

namespace RkDeviceManager {

// The library makes one for each OpenDeviceManager and owns it. One thread at a time may use it.
class CDeviceManager final : public IDeviceManager {
public:
  CDeviceManager();
  ~CDeviceManager();

  uint32_t GetVersion() const override { return 1; }
  HRESULT GetInstalledDevices(uint32_t kindMask, IDevices** devices,
                              RkUtils::IProgressSink* progress) override;
  HRESULT DestroyDevices(IDevices* devices) override;
  HRESULT OpenDevice(const wchar_t* friendlyName, DeviceFunctionType type, IDevice** device,
                     RkUtils::IProgressSink* progress) override;
  HRESULT OpenDevice(const wchar_t* id, ConnectionType connection, IDevice** device,
                     RkUtils::IProgressSink* progress) override;
  HRESULT CloseDevice(IDevice* device) override;
  HRESULT GetDisplayNameFromFriendlyName(const wchar_t* friendlyName, DeviceFunctionType type,
                                         std::wstring& displayName) override;
  void RefreshDeviceCache(RkUtils::IProgressSink* progress) override;
  HRESULT GetFriendlyNameFromSerialNumber(std::wstring serialNumber, ConnectionType connection,
                                          DeviceFunctionType type, std::wstring& friendlyName) override;

private:
  HRESULT OpenMYDUT(ConnectionType connection, IDevice** device, RkUtils::IProgressSink* progress);
  HRESULT OpenUSBDevice(const wchar_t* id, IDevice** device, RkUtils::IProgressSink* progress);
  HRESULT OpenFirstMatch(uint32_t kindMask, const std::function<bool(IDevice&)>& matches, IDevice** device,
                         RkUtils::IProgressSink* progress);
  IDevice* Keep(UniqueDevice device);

  std::map<IDevice*, UniqueDevice> m_devices;
  std::map<IDevices*, std::unique_ptr<IDevices>> m_lists;
};

}  // namespace RkDeviceManager
