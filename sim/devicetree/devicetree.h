#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/devicetree/devicenode.h"

namespace Sim {

class CSetupApiStandIn;

struct NodeDescription {
  // Below a parent this is the part before the last backslash, and the tree makes up the rest as Windows
  // does.
  std::wstring instanceId;
  GUID setupClass = {};
  std::wstring driverDescription = L"Simulated device";
  std::vector<std::wstring> compatibleIds = {};
  CDeviceNode* parent = nullptr;
};

// The device tree that one module (null: the executable) finds through SetupAPI, the configuration manager
// and the Enum and Class keys of the registry. Those keys are real ones under a root of the tree's own, so
// trees in different processes do not meet. There is one tree at a time, and it must outlive the module's use
// of it. Any thread may call it. usbdevices.h plugs whole devices in.
class CDeviceTree {
public:
  // The driver names its system-wide device lock after the driver index, so processes that scan side by side
  // each need a first index of their own.
  explicit CDeviceTree(HMODULE module = nullptr, unsigned firstDriverIndex = 0);
  CDeviceTree(const CDeviceTree&) = delete;
  ~CDeviceTree();

  // Adds a healthy node with its properties, its hardware key and a driver key that belongs to it.
  CDeviceNode& AddNode(const NodeDescription& description);

  // The nodes that have not vanished, in the order in which they were added.
  std::vector<CDeviceNode*> Nodes();

  // The instance ids of the nodes that the class installer has removed, in that order.
  std::vector<std::wstring> RemovedNodes() const;
  // The device information sets that have been made and not destroyed.
  size_t OpenSetCount() const;

private:
  std::wstring NameChild(CDeviceNode& parent, const std::wstring& deviceId);

  const CRegistryKey m_root;
  const unsigned m_firstDriverIndex;

  std::mutex m_mutex;
  std::deque<CDeviceNode> m_nodes;
  std::map<std::wstring, unsigned> m_driverCountByClass;

  std::unique_ptr<CSetupApiStandIn> m_standIn;
};

}  // namespace Sim
