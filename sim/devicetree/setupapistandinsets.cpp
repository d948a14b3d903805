#include <windows.h>

#include <devguid.h>

#include <algorithm>

#include "sim/devicetree/setupapistandin.h"

namespace Sim {
namespace {

// Windows gives the interface class of image devices the identifier of their setup class.
const GUID& kImageInterface = GUID_DEVCLASS_IMAGE;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool SameText(const std::wstring& left, const wchar_t* right) {
  return _wcsicmp(left.c_str(), right) == 0;
}

bool IsListed(const CDeviceNode& node, const GUID* guid, const wchar_t* enumerator, DWORD flags) {
  const auto state = node.GetState();
  const std::wstring& id = node.InstanceId();
  if ((flags & DIGCF_PRESENT) && state.presence != CDeviceNode::Presence::Present) return false;
  if (flags & DIGCF_DEVICEINTERFACE) {
    return !state.imageInterfacePath.empty() && ((flags & DIGCF_ALLCLASSES) || *guid == kImageInterface) &&
           (!enumerator || SameText(id, enumerator));
  }
  return ((flags & DIGCF_ALLCLASSES) || *guid == state.setupClass) &&
         (!enumerator || SameText(id.substr(0, id.find(L'\\')), enumerator));
}

BOOL Describe(const CDeviceNode& node, SP_DEVINFO_DATA* data) {
  if (data->cbSize != sizeof(*data)) return Fail(ERROR_INVALID_USER_BUFFER);
  data->ClassGuid = node.GetState().setupClass;
  data->DevInst = node.Handle();
  data->Reserved = reinterpret_cast<ULONG_PTR>(&node);
  return TRUE;
}

}  // namespace

HDEVINFO CSetupApiStandIn::AddSet(DeviceSet set) {
  const auto handle = reinterpret_cast<HDEVINFO>(++m_lastSet);
  m_sets.emplace(handle, std::move(set));
  return handle;
}

CSetupApiStandIn::DeviceSet* CSetupApiStandIn::FindSet(HDEVINFO handle) {
  const auto found = m_sets.find(handle);
  if (found != m_sets.end()) return &found->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

CDeviceNode* CSetupApiStandIn::FindMember(HDEVINFO handle, const SP_DEVINFO_DATA* data) {
  const DeviceSet* set = FindSet(handle);
  if (!set) return nullptr;
  if (data && data->cbSize == sizeof(*data)) {
    const auto found = std::ranges::find(set->nodes, reinterpret_cast<CDeviceNode*>(data->Reserved));
    if (found != set->nodes.end()) return *found;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HDEVINFO CSetupApiStandIn::GetClassDevs(const GUID* guid, const wchar_t* enumerator, HWND, DWORD flags) {
  const bool namesInstance = enumerator && wcschr(enumerator, L'\\');
  if ((!guid && !(flags & DIGCF_ALLCLASSES)) || (namesInstance && !(flags & DIGCF_DEVICEINTERFACE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }

  DeviceSet set{.hasImageInterfaces = (flags & DIGCF_DEVICEINTERFACE) != 0};
  for (CDeviceNode* node : m_tree.Nodes()) {
    if (IsListed(*node, guid, enumerator, flags)) set.nodes.push_back(node);
  }
  return AddSet(std::move(set));
}

HDEVINFO CSetupApiStandIn::CreateSet(const GUID* setupClass, HWND) {
  return AddSet({.setupClass = setupClass ? std::optional(*setupClass) : std::nullopt});
}

BOOL CSetupApiStandIn::DestroySet(HDEVINFO handle) {
  return m_sets.erase(handle) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL CSetupApiStandIn::EnumDevices(HDEVINFO handle, DWORD index, SP_DEVINFO_DATA* data) {
  const DeviceSet* set = FindSet(handle);
  if (!set) return FALSE;
  if (!data) return Fail(ERROR_INVALID_PARAMETER);
  if (index >= set->nodes.size()) return Fail(ERROR_NO_MORE_ITEMS);
  return Describe(*set->nodes[index], data);
}

BOOL CSetupApiStandIn::OpenDevice(HDEVINFO handle, const wchar_t* id, HWND, DWORD, SP_DEVINFO_DATA* data) {
  DeviceSet* set = FindSet(handle);
  if (!set) return FALSE;
  if (!id) return Fail(ERROR_INVALID_PARAMETER);
  for (CDeviceNode* node : m_tree.Nodes()) {
    if (!SameText(node->InstanceId(), id)) continue;
    if (set->setupClass && *set->setupClass != node->GetState().setupClass) return Fail(ERROR_CLASS_MISMATCH);
    set->nodes.push_back(node);
    return data ? Describe(*node, data) : TRUE;
  }
  return Fail(ERROR_NO_SUCH_DEVINST);
}

BOOL CSetupApiStandIn::EnumInterfaces(HDEVINFO handle, SP_DEVINFO_DATA* device, const GUID* guid, DWORD index,
                                      SP_DEVICE_INTERFACE_DATA* data) {
  const DeviceSet* set = FindSet(handle);
  if (!set) return FALSE;
  if (device) return Fail(ERROR_CALL_NOT_IMPLEMENTED);
  if (!guid || !data) return Fail(ERROR_INVALID_PARAMETER);
  if (data->cbSize != sizeof(*data)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (!set->hasImageInterfaces || *guid != kImageInterface || index >= set->nodes.size()) {
    return Fail(ERROR_NO_MORE_ITEMS);
  }

  const CDeviceNode* node = set->nodes[index];
  data->InterfaceClassGuid = *guid;
  data->Flags = node->GetState().presence == CDeviceNode::Presence::Present ? SPINT_ACTIVE : 0;
  data->Reserved = reinterpret_cast<ULONG_PTR>(node);
  return TRUE;
}

BOOL CSetupApiStandIn::GetInterfaceDetail(HDEVINFO handle, SP_DEVICE_INTERFACE_DATA* data,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD bytes,
                                          DWORD* required, SP_DEVINFO_DATA* device) {
  if (!data || data->cbSize != sizeof(*data)) return Fail(ERROR_INVALID_PARAMETER);
  const SP_DEVINFO_DATA member{sizeof(member), {}, 0, data->Reserved};
  const CDeviceNode* node = FindMember(handle, &member);
  if (!node) return FALSE;
  if (detail ? bytes < sizeof(*detail) || detail->cbSize != sizeof(*detail) : bytes != 0) {
    return Fail(ERROR_INVALID_USER_BUFFER);
  }

  constexpr size_t kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
  const auto path = RegistryValue::Text(node->GetState().imageInterfacePath).bytes;
  if (required) *required = DWORD(kPathOffset + path.size());
  if (bytes < kPathOffset + path.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::ranges::copy(path, reinterpret_cast<BYTE*>(detail) + kPathOffset);
  return device ? Describe(*node, device) : TRUE;
}

BOOL CSetupApiStandIn::SetClassInstallParams(HDEVINFO handle, SP_DEVINFO_DATA* data,
                                             SP_CLASSINSTALL_HEADER* header, DWORD bytes) {
  if (!FindMember(handle, data)) return FALSE;
  if (!header || header->cbSize != sizeof(*header)) return Fail(ERROR_INVALID_USER_BUFFER);
  if (header->InstallFunction != DIF_REMOVE || bytes != sizeof(SP_REMOVEDEVICE_PARAMS) ||
      reinterpret_cast<SP_REMOVEDEVICE_PARAMS*>(header)->Scope != DI_REMOVEDEVICE_GLOBAL) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  FindSet(handle)->hasRemovalParameters = true;
  return TRUE;
}

BOOL CSetupApiStandIn::CallClassInstaller(DI_FUNCTION function, HDEVINFO handle, SP_DEVINFO_DATA* data) {
  CDeviceNode* node = FindMember(handle, data);
  if (!node) return FALSE;
  DeviceSet* set = FindSet(handle);
  if (function != DIF_REMOVE) return Fail(ERROR_CALL_NOT_IMPLEMENTED);
  // Windows would remove the node all the same. Refusing is what lets a test notice wrong parameters.
  if (!set->hasRemovalParameters) return Fail(ERROR_NO_CLASSINSTALL_PARAMS);
  const RemovalOutcome outcome = node->GetState().removal;
  if (outcome.error != ERROR_SUCCESS) return Fail(outcome.error);

  set->installFlags = outcome.installFlags;
  node->Vanish();
  m_removed.push_back(node->InstanceId());
  return TRUE;
}

BOOL CSetupApiStandIn::GetInstallParams(HDEVINFO handle, SP_DEVINFO_DATA* data,
                                        SP_DEVINSTALL_PARAMS_W* parameters) {
  if (!FindMember(handle, data)) return FALSE;
  if (!parameters || parameters->cbSize != sizeof(*parameters)) return Fail(ERROR_INVALID_USER_BUFFER);
  *parameters = {};
  parameters->cbSize = sizeof(*parameters);
  parameters->Flags = FindSet(handle)->installFlags;
  return TRUE;
}

}  // namespace Sim
