#pragma once

#include <vector>

#include "devicemanager/tree/devnode.h"

namespace RkDeviceManager {

using DevNodeList = std::vector<CDevNode>;

// Lists and removes nodes of the device tree. It has no state: a caller makes one on its stack. Nothing
// throws.
class CDevNodeManager {
public:
  CDevNodeManager();
  ~CDevNodeManager();

  // Appends the nodes, plugged in or not, of a setup class and an enumerator; either may be null.
  HRESULT GetDevices(const GUID* setupClass, const wchar_t* enumerator, DevNodeList* nodes,
                     RkUtils::IProgressSink* progress);
  // Appends all descendants, each one followed by its own.
  HRESULT GetDeviceChildren(CDevNode node, DevNodeList* descendants, RkUtils::IProgressSink* progress);
  // Removes the node and its descendants.
  HRESULT UninstallDevice(CDevNode node, RkUtils::IProgressSink* progress);

  // From the last to the first. A failure stops it, and what has been removed stays so.
  static HRESULT RemoveDevNodes(const DevNodeList& nodes, RkUtils::IProgressSink* progress);
  static HRESULT RemoveDevNode(CDevNode node);
  static HRESULT MapWin32Error(DWORD error);
};

}  // namespace RkDeviceManager
