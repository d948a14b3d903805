#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devicemanager/devicemanagererrors.h"
#include "foundation/utils/progress.h"

namespace RkDeviceManager {

// No device has a function of type Reserved, but asking for one is allowed.
enum class DeviceFunctionType : uint32_t { None = 0, Rest = 1, Reserved = 2, Scanner = 3 };
using DeviceFunctionTypes = std::vector<DeviceFunctionType>;

// The values are also the bits of a kind mask. Only USB devices are ever found.
enum class ConnectionType : uint32_t { USB = 1, Network = 2, Bluetooth = 4 };
inline constexpr uint32_t kAllDeviceKinds = 7;

// What the device manager tells a progress reporter that it is doing.
namespace ProgressStatus {
inline constexpr uint32_t kWalkingTree = 0;
inline constexpr uint32_t kOpeningDevice = 3;
inline constexpr uint32_t kRefreshingDevice = 4;
inline constexpr uint32_t kRemovingDevice = 6;
inline constexpr uint32_t kEnumeratingUsb = 8;
}  // namespace ProgressStatus

// One function of a device. It belongs to the device and lasts until the device's next Refresh. A text that
// could not be read is empty.
class IDeviceFunction {
public:
  virtual DeviceFunctionType GetFunctionType() const = 0;
  virtual const std::wstring& GetFriendlyName() const = 0;
  virtual const std::wstring& GetDriverName() const = 0;
  // A device-interface path, which can be opened as a file.
  virtual const std::wstring& GetAddress() const = 0;

protected:
  ~IDeviceFunction() = default;
};

class IBluetoothDevice;
class INetworkDevice;
class IUSBDevice;

// An installed device, which need not be plugged in. It belongs to the manager or list that handed it out,
// and one thread at a time may use it.
class IDevice {
public:
  virtual bool IsInstalled() const = 0;
  virtual bool IsOnline() const = 0;
  virtual bool HasFunction(DeviceFunctionType type) const = 0;
  virtual bool HasAnyOfFunctions(const DeviceFunctionTypes& types) const = 0;
  virtual bool HasDevNodeProblem() const = 0;
  virtual bool IsDriverMissing() const = 0;
  virtual const std::wstring& GetDisplayName() const = 0;
  virtual const std::wstring& GetSerialNumber() const = 0;
  virtual const std::wstring& GetContainerID() const = 0;
  virtual ConnectionType GetConnectionType() const = 0;
  virtual HRESULT GetBluetoothDevice(IBluetoothDevice** device) = 0;
  virtual HRESULT GetNetworkDevice(INetworkDevice** device) = 0;
  virtual HRESULT GetUSBDevice(IUSBDevice** device) = 0;
  // DMError_DeviceNotExist when the device has no function at all.
  virtual HRESULT GetDeviceFunction(DeviceFunctionType type, IDeviceFunction** function) = 0;
  // Reads the functions and the problems afresh.
  virtual HRESULT Refresh(RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT Install() = 0;
  virtual HRESULT Uninstall(RkUtils::IProgressSink* progress) = 0;
  // A flag that is kept for the device's user.
  virtual bool GetServiceAccessFlag() const = 0;
  virtual void SetServiceAccessFlag(bool access) = 0;
  virtual const std::wstring& GetDevNodeInstanceID() const = 0;
  virtual const std::vector<std::wstring>& GetBadDevNodeInstanceIDList() const = 0;

protected:
  ~IDevice() = default;
};

class IUSBDevice : public IDevice {
protected:
  ~IUSBDevice() = default;
};

}  // namespace RkDeviceManager
