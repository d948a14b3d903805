#pragma once

#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

// The way to SetupAPI and the configuration manager.
// Results and last errors are the system's own. There is one instance, which any thread may call.
class CSetupApi {
public:
  virtual CONFIGRET CM_Get_DevNode_Status(ULONG* status, ULONG* problem, DEVINST node,
                                          ULONG flags) const noexcept {
    return ::CM_Get_DevNode_Status(status, problem, node, flags);
  }
  virtual CONFIGRET CM_Get_Device_IDW(DEVINST node, wchar_t* id, ULONG characters,
                                      ULONG flags) const noexcept {
    return ::CM_Get_Device_IDW(node, id, characters, flags);
  }
  virtual CONFIGRET CM_Get_DevNode_Registry_PropertyW(DEVINST node, ULONG property, ULONG* type, void* data,
                                                      ULONG* bytes, ULONG flags) const noexcept {
    return ::CM_Get_DevNode_Registry_PropertyW(node, property, type, data, bytes, flags);
  }
  virtual HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, const wchar_t* enumerator, HWND parent,
                                        DWORD flags) const noexcept {
    return ::SetupDiGetClassDevsW(classGuid, enumerator, parent, flags);
  }
  virtual HDEVINFO SetupDiCreateDeviceInfoList(const GUID* classGuid, HWND parent) const noexcept {
    return ::SetupDiCreateDeviceInfoList(classGuid, parent);
  }
  virtual BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) const noexcept {
    return ::SetupDiDestroyDeviceInfoList(set);
  }
  virtual BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA* device) const noexcept {
    return ::SetupDiEnumDeviceInfo(set, index, device);
  }
  virtual BOOL SetupDiOpenDeviceInfoW(HDEVINFO set, const wchar_t* instanceId, HWND parent, DWORD flags,
                                      SP_DEVINFO_DATA* device) const noexcept {
    return ::SetupDiOpenDeviceInfoW(set, instanceId, parent, flags, device);
  }
  virtual BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, SP_DEVINFO_DATA* device, const GUID* interfaceClass,
                                           DWORD index, SP_DEVICE_INTERFACE_DATA* found) const noexcept {
    return ::SetupDiEnumDeviceInterfaces(set, device, interfaceClass, index, found);
  }
  virtual BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* deviceInterface,
                                                SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD bytes,
                                                DWORD* requiredBytes,
                                                SP_DEVINFO_DATA* device) const noexcept {
    return ::SetupDiGetDeviceInterfaceDetailW(set, deviceInterface, detail, bytes, requiredBytes, device);
  }
  virtual BOOL SetupDiGetDeviceInstallParamsW(HDEVINFO set, SP_DEVINFO_DATA* device,
                                              SP_DEVINSTALL_PARAMS_W* parameters) const noexcept {
    return ::SetupDiGetDeviceInstallParamsW(set, device, parameters);
  }
  virtual BOOL SetupDiCallClassInstaller(DI_FUNCTION function, HDEVINFO set,
                                         SP_DEVINFO_DATA* device) const noexcept {
    return ::SetupDiCallClassInstaller(function, set, device);
  }
  virtual HKEY SetupDiOpenClassRegKey(const GUID* classGuid, REGSAM access) const noexcept {
    return ::SetupDiOpenClassRegKey(classGuid, access);
  }
  virtual BOOL SetupDiSetClassInstallParamsW(HDEVINFO set, SP_DEVINFO_DATA* device,
                                             SP_CLASSINSTALL_HEADER* parameters, DWORD bytes) const noexcept {
    return ::SetupDiSetClassInstallParamsW(set, device, parameters, bytes);
  }
};

inline constexpr CSetupApi g_setupApi;
