#pragma once

#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/devicetree/devicetree.h"
#include "sim/system/importredirect.h"

namespace Sim {

inline constexpr wchar_t kEnumKeyPath[] = L"System\\CurrentControlSet\\Enum\\";
inline constexpr wchar_t kClassKeyPath[] = L"System\\CurrentControlSet\\Control\\Class\\";

// Answers a module's SetupAPI and configuration-manager calls from a device tree, which owns it. It is as
// strict about sizes, flags and handles as Windows is documented to be. Calls from any thread are served one
// at a time.
class CSetupApiStandIn {
public:
  CSetupApiStandIn(HMODULE module, CDeviceTree& tree, CRegistryKey root);
  CSetupApiStandIn(const CSetupApiStandIn&) = delete;
  ~CSetupApiStandIn();

  std::vector<std::wstring> RemovedNodes() const;
  size_t OpenSetCount() const;

private:
  struct DeviceSet {
    std::optional<GUID> setupClass = {};
    std::vector<CDeviceNode*> nodes = {};
    bool hasImageInterfaces = false;
    bool hasRemovalParameters = false;
    DWORD installFlags = 0;
  };

  template <auto Method, class Result, class... Args>
  static Result Serve(Args... args);

  CONFIGRET GetDeviceId(DEVINST handle, wchar_t* buffer, ULONG characters, ULONG flags);
  CONFIGRET GetStatus(ULONG* status, ULONG* problem, DEVINST handle, ULONG flags);
  CONFIGRET GetProperty(DEVINST handle, ULONG property, ULONG* type, void* buffer, ULONG* bytes, ULONG flags);

  HDEVINFO GetClassDevs(const GUID* guid, const wchar_t* enumerator, HWND window, DWORD flags);
  HDEVINFO CreateSet(const GUID* setupClass, HWND window);
  BOOL DestroySet(HDEVINFO handle);
  BOOL EnumDevices(HDEVINFO handle, DWORD index, SP_DEVINFO_DATA* data);
  BOOL OpenDevice(HDEVINFO handle, const wchar_t* id, HWND window, DWORD flags, SP_DEVINFO_DATA* data);
  BOOL EnumInterfaces(HDEVINFO handle, SP_DEVINFO_DATA* device, const GUID* guid, DWORD index,
                      SP_DEVICE_INTERFACE_DATA* data);
  BOOL GetInterfaceDetail(HDEVINFO handle, SP_DEVICE_INTERFACE_DATA* data,
                          SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD bytes, DWORD* required,
                          SP_DEVINFO_DATA* device);

  BOOL SetClassInstallParams(HDEVINFO handle, SP_DEVINFO_DATA* data, SP_CLASSINSTALL_HEADER* header,
                             DWORD bytes);
  BOOL CallClassInstaller(DI_FUNCTION function, HDEVINFO handle, SP_DEVINFO_DATA* data);
  BOOL GetInstallParams(HDEVINFO handle, SP_DEVINFO_DATA* data, SP_DEVINSTALL_PARAMS_W* parameters);

  HKEY OpenClassKey(const GUID* setupClass, REGSAM access);
  LSTATUS OpenKey(HKEY parent, const wchar_t* path, DWORD options, REGSAM access, HKEY* key);

  CDeviceNode* FindNode(DEVINST handle);
  HDEVINFO AddSet(DeviceSet set);
  // These two leave the last error when they find nothing.
  DeviceSet* FindSet(HDEVINFO handle);
  CDeviceNode* FindMember(HDEVINFO handle, const SP_DEVINFO_DATA* data);

  static inline CSetupApiStandIn* s_instance = nullptr;

  CDeviceTree& m_tree;
  const CRegistryKey m_root;
  decltype(&RegOpenKeyExW) m_openKey;

  mutable std::mutex m_mutex;
  std::map<HDEVINFO, DeviceSet> m_sets;
  ULONG_PTR m_lastSet = 0x5E7000;
  std::vector<std::wstring> m_removed;

  std::vector<CImportRedirect> m_redirects;
};

}  // namespace Sim
