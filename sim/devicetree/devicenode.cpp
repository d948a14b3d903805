#include "sim/devicetree/devicenode.h"

namespace Sim {

CDeviceNode::CDeviceNode(DEVINST handle, std::wstring instanceId, const GUID& setupClass,
                         CRegistryKey hardwareKey, CRegistryKey driverKey, std::wstring driverIndex)
    : m_handle(handle),
      m_instanceId(std::move(instanceId)),
      m_hardwareKey(std::move(hardwareKey)),
      m_driverKey(std::move(driverKey)),
      m_driverIndex(std::move(driverIndex)) {
  m_state.setupClass = setupClass;
}

CDeviceNode::State CDeviceNode::GetState() const {
  const std::lock_guard lock(m_mutex);
  return m_state;
}

void CDeviceNode::SetProperty(ULONG property, RegistryValue value) {
  const std::lock_guard lock(m_mutex);
  m_state.properties[property] = std::move(value);
}

void CDeviceNode::RemoveProperty(ULONG property) {
  const std::lock_guard lock(m_mutex);
  m_state.properties.erase(property);
}

void CDeviceNode::SetImageInterfacePath(std::wstring path) {
  const std::lock_guard lock(m_mutex);
  m_state.imageInterfacePath = std::move(path);
}

void CDeviceNode::SetProblem(ULONG problem) {
  const std::lock_guard lock(m_mutex);
  m_state.problem = problem;
}

void CDeviceNode::SetRemovalOutcome(RemovalOutcome outcome) {
  const std::lock_guard lock(m_mutex);
  m_state.removal = outcome;
}

void CDeviceNode::Vanish() {
  const std::lock_guard lock(m_mutex);
  m_state.presence = Presence::Vanished;
}

void CDeviceNode::SetPresence(Presence presence) {
  const std::lock_guard lock(m_mutex);
  if (m_state.presence != Presence::Vanished) m_state.presence = presence;
  for (CDeviceNode* child : m_children) child->SetPresence(presence);
}

}  // namespace Sim
