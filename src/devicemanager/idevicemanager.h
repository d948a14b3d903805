#pragma once

#include "devicemanager/idevices.h"

namespace RkDeviceManager {

// Finds and opens devices. It owns every device and list that it hands out, until it is given them back or is
// closed itself. One thread at a time may use it. Every reporter may be null.
class IDeviceManager {
public:
  virtual uint32_t GetVersion() const = 0;
  // `kindMask` is made of ConnectionType bits.
  virtual HRESULT GetInstalledDevices(uint32_t kindMask, IDevices** devices,
                                      RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT DestroyDevices(IDevices* devices) = 0;
  // The first device whose function of that type has that friendly name.
  virtual HRESULT OpenDevice(const wchar_t* friendlyName, DeviceFunctionType type, IDevice** device,
                             RkUtils::IProgressSink* progress) = 0;
  // `id` is a serial number, a printer port such as "USB001", or "MYDUT" for the first device with a
  // function.
  virtual HRESULT OpenDevice(const wchar_t* id, ConnectionType connection, IDevice** device,
                             RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT CloseDevice(IDevice* device) = 0;
  virtual HRESULT GetDisplayNameFromFriendlyName(const wchar_t* friendlyName, DeviceFunctionType type,
                                                 std::wstring& displayName) = 0;
  virtual void RefreshDeviceCache(RkUtils::IProgressSink* progress) = 0;
  // Succeeds, and leaves the name as it is, when the device lacks the function.
  virtual HRESULT GetFriendlyNameFromSerialNumber(std::wstring serialNumber, ConnectionType connection,
                                                  DeviceFunctionType type, std::wstring& friendlyName) = 0;

protected:
  ~IDeviceManager() = default;
};

// Starts and stops are counted, and the last stop deletes every manager that is still open. Any thread may
// call these four.
HRESULT InitDeviceManagerLib();
HRESULT TermDeviceManagerLib();
HRESULT OpenDeviceManager(IDeviceManager** manager);
HRESULT CloseDeviceManager(IDeviceManager* manager);

}  // namespace RkDeviceManager
