#pragma once

#include "devicemanager/idevice.h"

namespace RkDeviceManager {

// One function of a device, which owns it.
class CDeviceFunction final : public IDeviceFunction {
public:
  explicit CDeviceFunction(DeviceFunctionType type);
  ~CDeviceFunction();

  DeviceFunctionType GetFunctionType() const override;
  const std::wstring& GetFriendlyName() const override;
  const std::wstring& GetDriverName() const override;
  const std::wstring& GetAddress() const override;

  // A null text counts as an empty one.
  void Init(const wchar_t* friendlyName, const wchar_t* driverName, const wchar_t* address);
  void Clear();

private:
  const DeviceFunctionType m_type;
  std::wstring m_friendlyName;
  std::wstring m_driverName;
  std::wstring m_address;
};

}  // namespace RkDeviceManager
