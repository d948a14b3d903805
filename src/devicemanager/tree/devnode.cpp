#include "devicemanager/tree/devnode.h"

#include <algorithm>
#include <cwchar>
#include <optional>

#include "devicemanager/devicemanagerlib.h"
#include "devicemanager/textsearch.h"
#include "devicemanager/tree/devinfoset.h"
#include "devicemanager/tree/regutil.h"
#include "foundation/utils/stringutils.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {
namespace {

constexpr wchar_t kEnumKey[] = L"System\\CurrentControlSet\\Enum\\";
constexpr wchar_t kClassKey[] = L"System\\CurrentControlSet\\Control\\Class\\";
constexpr wchar_t kDeviceParameters[] = L"\\Device Parameters";

constexpr GUID kImageInterfaceClass = {
    0x6BDD1FC6, 0x810F, 0x11D0, {0xBE, 0xC7, 0x08, 0x00, 0x2B, 0xE2, 0x09, 0x2F}};

// The property's characters as they are stored, with whatever terminators they have.
std::optional<std::wstring> ReadProperty(DEVINST node, ULONG property, ULONG expectedType) {
  ULONG type = REG_NONE;
  ULONG bytes = 0;
  const auto read = [&](void* buffer) {
    return g_setupApi.CM_Get_DevNode_Registry_PropertyW(node, property, &type, buffer, &bytes, 0);
  };
  if (read(nullptr) != CR_BUFFER_SMALL || type != expectedType || bytes == 0) return std::nullopt;

  std::wstring characters(bytes / sizeof(wchar_t) + 1, L'\0');
  if (read(characters.data()) != CR_SUCCESS) return std::nullopt;
  characters.resize(bytes / sizeof(wchar_t));
  return characters;
}

template <class Value>
bool ReadHardwareValue(const CDevNode& node, const wchar_t* subKey, const wchar_t* name, Value& value) {
  std::wstring id;
  return node.GetInstanceId(id) && CRegUtil::GetValue(kEnumKey + id + subKey, name, value) == S_OK;
}

bool ReadInterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& found, std::wstring& path) {
  DWORD bytes = 0;
  if (!g_setupApi.SetupDiGetDeviceInterfaceDetailW(set, &found, nullptr, 0, &bytes, nullptr) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return false;
  }
  if (bytes == 0) return false;

  // The record is longer than its type. The spare room at the end terminates the path in any case.
  using Detail = SP_DEVICE_INTERFACE_DETAIL_DATA_W;
  std::vector<std::byte> buffer(bytes + sizeof(Detail));
  auto* detail = new (buffer.data()) Detail(Sized<Detail>());
  if (!g_setupApi.SetupDiGetDeviceInterfaceDetailW(set, &found, detail, bytes, nullptr, nullptr)) {
    return false;
  }
  path = reinterpret_cast<const wchar_t*>(buffer.data() + offsetof(Detail, DevicePath));
  return true;
}

bool Navigate(DEVINST from, DEVINST (CDevNodeCache::*relative)(DEVINST) const, CDevNode& to,
              RkUtils::IProgressSink* progress) {
  const auto cache = GetDevNodeCache();
  if (!cache) return false;
  cache->RefreshMap(from, progress, false);

  const DEVINST found = (*cache.*relative)(from);
  if (found == kNoDevNode) return false;
  to = CDevNode(found);
  return true;
}

}  // namespace

bool CDevNode::IsPresent() const {
  wchar_t id[MAX_DEVICE_ID_LEN];
  return g_setupApi.CM_Get_Device_IDW(m_handle, id, MAX_DEVICE_ID_LEN, 0) == CR_SUCCESS;
}

bool CDevNode::GetInstanceId(std::wstring& id) const {
  // An id of the greatest length comes without its terminator.
  wchar_t buffer[MAX_DEVICE_ID_LEN + 1] = {};
  if (g_setupApi.CM_Get_Device_IDW(m_handle, buffer, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS) return false;
  id = buffer;
  return true;
}

bool CDevNode::GetInstanceSuffix(std::wstring& suffix) const {
  std::wstring id;
  if (!GetInstanceId(id)) return false;
  const size_t backslash = FindLastBackslash(id);
  if (backslash == id.npos) return false;
  suffix = id.substr(backslash + 1);
  return true;
}

bool CDevNode::GetClassGuid(GUID& setupClass) const {
  std::wstring text;
  if (!GetPropertyString(CM_DRP_CLASSGUID, text)) return false;

  unsigned head[3];
  unsigned tail[8];
  if (std::swscanf(text.c_str(), L"{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &head[0], &head[1], &head[2],
                   &tail[0], &tail[1], &tail[2], &tail[3], &tail[4], &tail[5], &tail[6], &tail[7]) != 11) {
    return false;
  }
  setupClass = {head[0], WORD(head[1]), WORD(head[2]), {}};
  std::ranges::copy(tail, setupClass.Data4);
  return true;
}

bool CDevNode::GetPropertyString(ULONG property, std::wstring& text) const {
  const auto characters = ReadProperty(m_handle, property, REG_SZ);
  if (!characters) return false;
  text = characters->c_str();
  return true;
}

bool CDevNode::GetPropertyMultiString(ULONG property, std::vector<std::wstring>& texts) const {
  const auto block = ReadProperty(m_handle, property, REG_MULTI_SZ);
  if (!block) return false;

  texts.clear();
  for (size_t at = 0; at < block->size() && (*block)[at] != L'\0'; at += texts.back().size() + 1) {
    texts.emplace_back(block->c_str() + at);
  }
  return true;
}

bool CDevNode::HasId(ULONG property, std::wstring_view id) const {
  std::vector<std::wstring> ids;
  const auto isThatId = [&](const auto& other) { return RkUtils::CStringUtils::EqualsNoCase(other, id); };
  return GetPropertyMultiString(property, ids) && std::ranges::any_of(ids, isThatId);
}

bool CDevNode::GetEnumValue(const wchar_t* name, std::wstring& text) const {
  return ReadHardwareValue(*this, L"", name, text);
}

bool CDevNode::GetRestValue(DWORD& value) const {
  return ReadHardwareValue(*this, kDeviceParameters, L"REST", value);
}

bool CDevNode::GetPortName(std::wstring& port) const {
  return ReadHardwareValue(*this, kDeviceParameters, L"PortName", port);
}

bool CDevNode::GetDriverKeyPath(std::wstring& path) const {
  std::wstring driver;
  if (!GetPropertyString(CM_DRP_DRIVER, driver)) return false;
  std::wstring keyPath = kClassKey + driver;

  std::wstring matched;
  if (CRegUtil::GetValue(keyPath, L"MatchingDeviceId", matched) != S_OK) return false;
  if (!HasId(CM_DRP_HARDWAREID, matched) && !HasId(CM_DRP_COMPATIBLEIDS, matched)) return false;
  path = std::move(keyPath);
  return true;
}

bool CDevNode::GetDriverValue(const wchar_t* name, std::wstring& text) const {
  std::wstring keyPath;
  return GetDriverKeyPath(keyPath) && CRegUtil::GetValue(keyPath, name, text) == S_OK;
}

bool CDevNode::GetDevicePath(std::wstring& path) const {
  RK_TRACE(trace);
  std::wstring id;
  if (!GetInstanceId(id)) return false;

  const CDevInfoSet set(
      g_setupApi.SetupDiGetClassDevsW(&kImageInterfaceClass, id.c_str(), nullptr, DIGCF_DEVICEINTERFACE),
      trace, L"DestroyDeviceInfoList failed with err = %d");
  auto found = Sized<SP_DEVICE_INTERFACE_DATA>();
  return set &&
         g_setupApi.SetupDiEnumDeviceInterfaces(set.get(), nullptr, &kImageInterfaceClass, 0, &found) &&
         ReadInterfacePath(set.get(), found, path);
}

bool CDevNode::GetParent(CDevNode& parent, RkUtils::IProgressSink* progress) const {
  return Navigate(m_handle, &CDevNodeCache::ParentOf, parent, progress);
}

bool CDevNode::GetChild(CDevNode& child, RkUtils::IProgressSink* progress) const {
  return Navigate(m_handle, &CDevNodeCache::FirstChildOf, child, progress);
}

bool CDevNode::GetSibling(CDevNode& sibling, RkUtils::IProgressSink* progress) const {
  return Navigate(m_handle, &CDevNodeCache::NextSiblingOf, sibling, progress);
}

}  // namespace RkDeviceManager
