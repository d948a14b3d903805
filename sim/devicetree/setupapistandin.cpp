#include "sim/devicetree/setupapistandin.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "sim/devicetree/guidtext.h"
#include "sim/system/systemfunction.h"

namespace Sim {
namespace {

bool IsBelow(const wchar_t* path, std::wstring_view key) {
  return path && _wcsnicmp(path, key.data(), key.size()) == 0;
}

}  // namespace

template <auto Method, class Result, class... Args>
Result CSetupApiStandIn::Serve(Args... args) {
  std::unique_lock lock(s_instance->m_mutex);
  const Result result = (s_instance->*Method)(args...);
  const DWORD lastError = GetLastError();
  lock.unlock();
  SetLastError(lastError);
  return result;
}

CSetupApiStandIn::CSetupApiStandIn(HMODULE module, CDeviceTree& tree, CRegistryKey root)
    : m_tree(tree), m_root(std::move(root)), m_openKey(SIM_SYSTEM_FUNCTION(L"advapi32", RegOpenKeyExW)) {
  if (s_instance) throw std::logic_error("there is a device tree already");
  s_instance = this;

#define SERVE(function, method) \
  m_redirects.push_back(SIM_REPLACE(module, function, &Serve<&CSetupApiStandIn::method>))
  SERVE(CM_Get_Device_IDW, GetDeviceId);
  SERVE(CM_Get_DevNode_Status, GetStatus);
  SERVE(CM_Get_DevNode_Registry_PropertyW, GetProperty);
  SERVE(SetupDiGetClassDevsW, GetClassDevs);
  SERVE(SetupDiCreateDeviceInfoList, CreateSet);
  SERVE(SetupDiDestroyDeviceInfoList, DestroySet);
  SERVE(SetupDiEnumDeviceInfo, EnumDevices);
  SERVE(SetupDiOpenDeviceInfoW, OpenDevice);
  SERVE(SetupDiEnumDeviceInterfaces, EnumInterfaces);
  SERVE(SetupDiGetDeviceInterfaceDetailW, GetInterfaceDetail);
  SERVE(SetupDiSetClassInstallParamsW, SetClassInstallParams);
  SERVE(SetupDiCallClassInstaller, CallClassInstaller);
  SERVE(SetupDiGetDeviceInstallParamsW, GetInstallParams);
  SERVE(SetupDiOpenClassRegKey, OpenClassKey);
  SERVE(RegOpenKeyExW, OpenKey);
#undef SERVE
}

CSetupApiStandIn::~CSetupApiStandIn() {
  m_redirects.clear();
  s_instance = nullptr;
}

std::vector<std::wstring> CSetupApiStandIn::RemovedNodes() const {
  const std::lock_guard lock(m_mutex);
  return m_removed;
}

size_t CSetupApiStandIn::OpenSetCount() const {
  const std::lock_guard lock(m_mutex);
  return m_sets.size();
}

CDeviceNode* CSetupApiStandIn::FindNode(DEVINST handle) {
  const auto nodes = m_tree.Nodes();
  const auto found = std::ranges::find(nodes, handle, &CDeviceNode::Handle);
  return found == nodes.end() ? nullptr : *found;
}

CONFIGRET CSetupApiStandIn::GetDeviceId(DEVINST handle, wchar_t* buffer, ULONG characters, ULONG flags) {
  if (flags) return CR_INVALID_FLAG;
  if (!buffer || !characters) return CR_INVALID_POINTER;
  const CDeviceNode* node = FindNode(handle);
  if (!node) return CR_INVALID_DEVNODE;

  // An id that fills the buffer exactly comes without a terminator.
  const std::wstring& id = node->InstanceId();
  std::copy_n(id.c_str(), std::min<size_t>(id.size() + 1, characters), buffer);
  return id.size() <= characters ? CR_SUCCESS : CR_BUFFER_SMALL;
}

CONFIGRET CSetupApiStandIn::GetStatus(ULONG* status, ULONG* problem, DEVINST handle, ULONG flags) {
  if (flags) return CR_INVALID_FLAG;
  if (!status || !problem) return CR_INVALID_POINTER;
  const CDeviceNode* node = FindNode(handle);
  if (!node) return CR_INVALID_DEVNODE;
  const auto state = node->GetState();
  if (state.presence != CDeviceNode::Presence::Present) return CR_NO_SUCH_DEVNODE;

  *status = state.problem ? DN_HAS_PROBLEM : DN_DRIVER_LOADED | DN_STARTED;
  *problem = state.problem;
  return CR_SUCCESS;
}

CONFIGRET CSetupApiStandIn::GetProperty(DEVINST handle, ULONG property, ULONG* type, void* buffer,
                                        ULONG* bytes, ULONG flags) {
  if (flags) return CR_INVALID_FLAG;
  if (!bytes || (!buffer && *bytes)) return CR_INVALID_POINTER;
  const CDeviceNode* node = FindNode(handle);
  if (!node) return CR_INVALID_DEVNODE;
  const auto properties = node->GetState().properties;
  const auto found = properties.find(property);
  if (found == properties.end()) return CR_NO_SUCH_VALUE;

  const RegistryValue& value = found->second;
  const bool fits = buffer && value.bytes.size() <= *bytes;
  if (type) *type = value.type;
  *bytes = ULONG(value.bytes.size());
  if (!fits) return CR_BUFFER_SMALL;
  std::ranges::copy(value.bytes, static_cast<BYTE*>(buffer));
  return CR_SUCCESS;
}

HKEY CSetupApiStandIn::OpenClassKey(const GUID* setupClass, REGSAM access) {
  const std::wstring path = kClassKeyPath + (setupClass ? GuidText(*setupClass) : std::wstring());
  HKEY key = nullptr;
  if (m_openKey(m_root.Get(), path.c_str(), 0, access, &key) == ERROR_SUCCESS) return key;
  SetLastError(ERROR_INVALID_CLASS);
  return static_cast<HKEY>(INVALID_HANDLE_VALUE);
}

LSTATUS CSetupApiStandIn::OpenKey(HKEY parent, const wchar_t* path, DWORD options, REGSAM access, HKEY* key) {
  const bool isOurs =
      parent == HKEY_LOCAL_MACHINE && (IsBelow(path, kEnumKeyPath) || IsBelow(path, kClassKeyPath));
  return m_openKey(isOurs ? m_root.Get() : parent, path, options, access, key);
}

}  // namespace Sim
