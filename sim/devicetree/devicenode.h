#pragma once

#include <windows.h>

#include <cfgmgr32.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/devicetree/registrykey.h"

namespace Sim {

// What the class installer does when it is asked to remove a node.
struct RemovalOutcome {
  DWORD error = ERROR_SUCCESS;
  DWORD installFlags = 0;  // DI_NEEDREBOOT, for instance.
};

// One node of the simulated device tree. The tree owns it and keeps it even after it has vanished. Any thread
// may change it while the driver reads.
class CDeviceNode {
public:
  enum class Presence { Present, Unplugged, Vanished };

  struct State {
    Presence presence = Presence::Present;
    ULONG problem = 0;
    GUID setupClass = {};
    std::map<ULONG, RegistryValue> properties;
    std::wstring imageInterfacePath;
    RemovalOutcome removal;
  };

  CDeviceNode(DEVINST handle, std::wstring instanceId, const GUID& setupClass, CRegistryKey hardwareKey,
              CRegistryKey driverKey, std::wstring driverIndex);

  DEVINST Handle() const { return m_handle; }
  const std::wstring& InstanceId() const { return m_instanceId; }
  State GetState() const;

  const CRegistryKey& HardwareKey() const { return m_hardwareKey; }
  CRegistryKey DeviceParameters() const { return m_hardwareKey.SubKey(L"Device Parameters"); }
  // For a scanner function these two are the still-image device key and the STI index that a host passes.
  const CRegistryKey& DriverKey() const { return m_driverKey; }
  const std::wstring& DriverIndex() const { return m_driverIndex; }

  // The property is a CM_DRP_ code.
  void SetProperty(ULONG property, RegistryValue value);
  void RemoveProperty(ULONG property);
  // An empty path means that the node has no image interface.
  void SetImageInterfacePath(std::wstring path);
  // The problem is a CM_PROB_ code, or 0 for none.
  void SetProblem(ULONG problem);
  void SetRemovalOutcome(RemovalOutcome outcome);

  // These two include the nodes below. As on Windows, an unplugged node stays installed and can still be
  // listed and read; only its status is gone.
  void Unplug() { SetPresence(Presence::Unplugged); }
  void Replug() { SetPresence(Presence::Present); }
  // Uninstalls this node alone: its handle names nothing any more.
  void Vanish();

private:
  friend class CDeviceTree;

  void SetPresence(Presence presence);

  const DEVINST m_handle;
  const std::wstring m_instanceId;
  const CRegistryKey m_hardwareKey;
  const CRegistryKey m_driverKey;
  const std::wstring m_driverIndex;

  mutable std::mutex m_mutex;
  State m_state;
  std::vector<CDeviceNode*> m_children;
};

}  // namespace Sim
