#pragma once

#include <string>
#include <vector>

#include "foundation/utils/os/setupapi.h"
#include "foundation/utils/progress.h"

namespace RkDeviceManager {

inline constexpr DEVINST kNoDevNode = 0;

// Names one node of the Windows device tree. It is a plain value that any thread may use, and every read goes
// to the system afresh. A read that fails, as all do once the node is gone, leaves its out value untouched. A
// failed allocation is thrown.
class CDevNode {
public:
  explicit CDevNode(DEVINST handle = kNoDevNode) : m_handle(handle) {}

  DEVINST Handle() const { return m_handle; }
  bool IsPresent() const;
  bool GetInstanceId(std::wstring& id) const;
  // What follows the id's last backslash: for a USB device, its serial number.
  bool GetInstanceSuffix(std::wstring& suffix) const;

  bool GetClassGuid(GUID& setupClass) const;
  bool GetPropertyString(ULONG property, std::wstring& text) const;
  bool GetPropertyMultiString(ULONG property, std::vector<std::wstring>& texts) const;
  // Whether a list of ids (CM_DRP_HARDWAREID or CM_DRP_COMPATIBLEIDS) holds this one.
  bool HasId(ULONG property, std::wstring_view id) const;

  bool GetEnumValue(const wchar_t* name, std::wstring& text) const;
  bool GetRestValue(DWORD& value) const;
  bool GetPortName(std::wstring& port) const;
  // Fails unless the driver was matched through one of this node's own ids.
  bool GetDriverKeyPath(std::wstring& path) const;
  bool GetDriverValue(const wchar_t* name, std::wstring& text) const;

  // The path of the node's first image interface.
  bool GetDevicePath(std::wstring& path) const;

  // While the library is stopped there is no tree, and these find nothing.
  bool GetParent(CDevNode& parent, RkUtils::IProgressSink* progress) const;
  bool GetChild(CDevNode& child, RkUtils::IProgressSink* progress) const;
  bool GetSibling(CDevNode& sibling, RkUtils::IProgressSink* progress) const;

private:
  DEVINST m_handle;
};

}  // namespace RkDeviceManager
