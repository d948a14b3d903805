#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

#include "devicemanager/devices/deviceservice.h"

namespace RkDeviceManager {

// The side of a device that only its owner sees. IDevice has no way to delete one.
class CDevice {
public:
  virtual ~CDevice() = default;
  virtual HRESULT Init(const wchar_t* id, RkUtils::IProgressSink* progress) = 0;
};

struct DeviceDeleter {
  void operator()(IDevice* device) const { delete dynamic_cast<CDevice*>(device); }
};
using UniqueDevice = std::unique_ptr<IDevice, DeviceDeleter>;

// What a device is, however it is connected: its names, its functions and its problems. `Interface` is that
// of the kind of connection.
template <class Interface>
class CDeviceT : public CDevice, public Interface {
public:
  bool HasFunction(DeviceFunctionType type) const override { return FunctionOf(type) != nullptr; }
  bool HasAnyOfFunctions(const DeviceFunctionTypes& types) const override {
    return std::ranges::any_of(types, [this](DeviceFunctionType type) { return HasFunction(type); });
  }
  bool HasDevNodeProblem() const override { return m_hasProblem; }
  bool IsDriverMissing() const override { return m_isDriverMissing; }
  const std::wstring& GetDisplayName() const override { return m_displayName; }
  const std::wstring& GetSerialNumber() const override { return m_serialNumber; }
  const std::wstring& GetContainerID() const override { return m_containerId; }
  HRESULT GetBluetoothDevice(IBluetoothDevice** device) override { return GetAs(device); }
  HRESULT GetNetworkDevice(INetworkDevice** device) override { return GetAs(device); }
  HRESULT GetUSBDevice(IUSBDevice** device) override { return GetAs(device); }
  bool GetServiceAccessFlag() const override { return m_serviceAccess; }
  void SetServiceAccessFlag(bool access) override { m_serviceAccess = access; }

  HRESULT GetDeviceFunction(DeviceFunctionType type, IDeviceFunction** function) override {
    if (!function) return DMError_InvalidArg;
    if (!HasFunction(type)) return HasAnyFunction() ? DMError_FunctionNotAvailable : DMError_DeviceNotExist;
    *function = FunctionOf(type);
    return S_OK;
  }

protected:
  void Reset() {
    m_displayName.clear();
    m_serialNumber.clear();
    m_containerId.clear();
    m_hasProblem = false;
    ClearFunctions();
  }

  void ClearFunctions() { m_functions = {}; }

  bool HasAnyFunction() const {
    return std::ranges::any_of(m_functions, [](const auto& function) { return function != nullptr; });
  }

  CDeviceFunction* FunctionOf(DeviceFunctionType type) const {
    return size_t(type) < m_functions.size() ? m_functions[size_t(type)].get() : nullptr;
  }

  void SetFunction(std::unique_ptr<CDeviceFunction> function) {
    const auto type = size_t(function->GetFunctionType());
    m_functions.at(type) = std::move(function);
  }

  std::wstring m_displayName;
  std::wstring m_serialNumber;
  std::wstring m_containerId;
  bool m_hasProblem = false;
  bool m_isDriverMissing = false;

private:
  static constexpr size_t kFunctionTypeCount = 7;

  template <class Wanted>
  HRESULT GetAs(Wanted** device) {
    if (!device) return DMError_InvalidArg;
    if constexpr (std::is_same_v<Wanted, Interface>) {
      *device = this;
      return S_OK;
    } else {
      return DMError_NoInterface;
    }
  }

  std::array<std::unique_ptr<CDeviceFunction>, kFunctionTypeCount> m_functions;
  bool m_serviceAccess = false;
};

}  // namespace RkDeviceManager
