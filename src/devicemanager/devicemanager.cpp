#include "devicemanager/devicemanager.h"

#include "devicemanager/devicemanagerlib.h"
#include "devicemanager/devices/alldevices.h"
#include "devicemanager/guarded.h"
#include "foundation/utils/scopeexit.h"
#include "foundation/utils/stringutils.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {

using RkUtils::CProgressSteps;
using RkUtils::CStringUtils;
using RkUtils::IProgressSink;

CDeviceManager::CDeviceManager() {
  RK_TRACE(trace);
}

CDeviceManager::~CDeviceManager() {
  RK_TRACE(trace);
}

HRESULT CDeviceManager::GetInstalledDevices(uint32_t kindMask, IDevices** devices, IProgressSink* progress) {
  RK_TRACE(trace);
  if (!(kindMask & kAllDeviceKinds) || !devices) return trace.Return(DMError_InvalidArg);

  return Guarded(trace, [&] {
    auto list = std::make_unique<CAllDevices>();
    RK_RETURN_IF_FAILED(trace, list->GetInstalledDevices(kindMask, progress));
    *devices = m_lists.emplace(list.get(), std::move(list)).first->first;
    return S_OK;
  });
}

HRESULT CDeviceManager::DestroyDevices(IDevices* devices) {
  RK_TRACE(trace);
  return trace.Return(m_lists.erase(devices) ? S_OK : DMError_InvalidArg);
}

HRESULT CDeviceManager::OpenDevice(const wchar_t* friendlyName, DeviceFunctionType type, IDevice** device,
                                   IProgressSink* progress) {
  RK_TRACE(trace);
  if (!friendlyName || !*friendlyName || !device) return trace.Return(DMError_InvalidArg);
  CProgressSteps steps(progress, 1);
  if (!steps.ReportStatus(ProgressStatus::kOpeningDevice)) return trace.Return(Error_Cancelled);

  const auto hasThatName = [&](IDevice& candidate) {
    IDeviceFunction* function = nullptr;
    return SUCCEEDED(candidate.GetDeviceFunction(type, &function)) &&
           CStringUtils::EqualsNoCase(function->GetFriendlyName(), friendlyName);
  };
  return Guarded(trace, [&] { return OpenFirstMatch(kAllDeviceKinds, hasThatName, device, &steps); });
}

HRESULT CDeviceManager::OpenDevice(const wchar_t* id, ConnectionType connection, IDevice** device,
                                   IProgressSink* progress) {
  RK_TRACE(trace);
  if (!id || !*id || !device) return trace.Return(DMError_InvalidArg);
  CProgressSteps steps(progress, 1);
  if (!steps.ReportStatus(ProgressStatus::kOpeningDevice)) return trace.Return(Error_Cancelled);

  return Guarded(trace, [&] {
    if (CStringUtils::EqualsNoCase(id, L"MYDUT")) return OpenMYDUT(connection, device, &steps);
    switch (connection) {
      case ConnectionType::USB: return OpenUSBDevice(id, device, &steps);
      case ConnectionType::Network:
      case ConnectionType::Bluetooth: return DMError_DeviceNotFound;
      default: return DMError_InvalidArg;
    }
  });
}

HRESULT CDeviceManager::CloseDevice(IDevice* device) {
  RK_TRACE(trace);
  return trace.Return(m_devices.erase(device) ? S_OK : DMError_InvalidArg);
}

HRESULT CDeviceManager::GetDisplayNameFromFriendlyName(const wchar_t* friendlyName, DeviceFunctionType type,
                                                       std::wstring& displayName) {
  RK_TRACE(trace);
  IDevice* device = nullptr;
  RK_RETURN_IF_FAILED(trace, OpenDevice(friendlyName, type, &device, nullptr));
  const RkUtils::ScopeExit close([&] { CloseDevice(device); });

  return Guarded(trace, [&] {
    displayName = device->GetDisplayName();
    return S_OK;
  });
}

void CDeviceManager::RefreshDeviceCache(IProgressSink* progress) {
  RK_TRACE(trace);
  Guarded(trace, [&] {
    GetDevNodeCache()->RefreshMap(kNoDevNode, progress, true);
    return S_OK;
  });
}

HRESULT CDeviceManager::GetFriendlyNameFromSerialNumber(std::wstring serialNumber, ConnectionType connection,
                                                        DeviceFunctionType type, std::wstring& friendlyName) {
  RK_TRACE(trace);
  IDevice* device = nullptr;
  RK_RETURN_IF_FAILED(trace, OpenDevice(serialNumber.c_str(), connection, &device, nullptr));
  const RkUtils::ScopeExit close([&] { CloseDevice(device); });

  return Guarded(trace, [&] {
    IDeviceFunction* function = nullptr;
    if (SUCCEEDED(device->GetDeviceFunction(type, &function))) friendlyName = function->GetFriendlyName();
    return S_OK;
  });
}

HRESULT CDeviceManager::OpenMYDUT(ConnectionType connection, IDevice** device, IProgressSink* progress) {
  RK_TRACE(trace);
  const auto hasAFunction = [](IDevice& candidate) {
    using enum DeviceFunctionType;
    return candidate.HasAnyOfFunctions({Rest, Reserved, Scanner});
  };
  return trace.Return(OpenFirstMatch(uint32_t(connection), hasAFunction, device, progress));
}

HRESULT CDeviceManager::OpenUSBDevice(const wchar_t* id, IDevice** device, IProgressSink* progress) {
  auto opened = std::make_unique<CUSBDevice>();
  const HRESULT hr = opened->Init(id, progress);
  if (SUCCEEDED(hr)) *device = Keep(UniqueDevice(opened.release()));
  return hr;
}

HRESULT CDeviceManager::OpenFirstMatch(uint32_t kindMask, const std::function<bool(IDevice&)>& matches,
                                       IDevice** device, IProgressSink* progress) {
  CAllDevices installed;
  if (const HRESULT hr = installed.GetInstalledDevices(kindMask, progress); FAILED(hr)) return hr;

  for (uint32_t index = 0; index < installed.GetCount(); ++index) {
    if (!matches(*installed.GetDevice(index))) continue;
    IDevice* detached = nullptr;
    const HRESULT hr = installed.Detach(index, &detached);
    if (SUCCEEDED(hr)) *device = Keep(UniqueDevice(detached));
    return hr;
  }
  return DMError_DeviceNotFound;
}

IDevice* CDeviceManager::Keep(UniqueDevice device) {
  return m_devices.emplace(device.get(), std::move(device)).first->first;
}

}  // namespace RkDeviceManager
