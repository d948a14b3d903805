#include "sim/devicetree/devicetree.h"

#include "sim/devicetree/guidtext.h"
#include "sim/devicetree/setupapistandin.h"

namespace Sim {
namespace {

// The handles start well above 0, so that an index used by mistake names no node.
constexpr DEVINST kFirstHandle = 101;

// The process id can come round again while a key that a crashed process left is still there.
std::wstring MakeRootPath() {
  GUID unique = {};
  CoCreateGuid(&unique);
  return L"CorvaneSimulator" + GuidText(unique);
}

std::wstring FourDigits(size_t number) {
  return number < 10000 ? std::to_wstring(10000 + number).substr(1) : std::to_wstring(number);
}

}  // namespace

CDeviceTree::CDeviceTree(HMODULE module, unsigned firstDriverIndex)
    : m_root(HKEY_CURRENT_USER, MakeRootPath()),
      m_firstDriverIndex(firstDriverIndex),
      m_standIn(std::make_unique<CSetupApiStandIn>(module, *this, m_root)) {}

CDeviceTree::~CDeviceTree() {
  RegDeleteTreeW(m_root.Get(), nullptr);
  RegDeleteKeyW(m_root.Get(), L"");
}

CDeviceNode& CDeviceTree::AddNode(const NodeDescription& description) {
  const std::lock_guard lock(m_mutex);
  CDeviceNode* parent = description.parent;
  const std::wstring id = parent ? NameChild(*parent, description.instanceId) : description.instanceId;
  const std::wstring hardwareId = id.substr(0, id.rfind(L'\\'));
  const std::wstring setupClass = GuidText(description.setupClass);
  const std::wstring index = FourDigits(m_firstDriverIndex + m_driverCountByClass[setupClass]++);
  const std::wstring driver = setupClass + L"\\" + index;

  CDeviceNode& node =
      m_nodes.emplace_back(kFirstHandle + DEVINST(m_nodes.size()), id, description.setupClass,
                           m_root.SubKey(kEnumKeyPath + id), m_root.SubKey(kClassKeyPath + driver), index);
  node.SetProperty(CM_DRP_HARDWAREID, RegistryValue::Texts({hardwareId + L"&REV_0100", hardwareId}));
  if (!description.compatibleIds.empty()) {
    node.SetProperty(CM_DRP_COMPATIBLEIDS, RegistryValue::Texts(description.compatibleIds));
  }
  node.SetProperty(CM_DRP_CLASSGUID, RegistryValue::Text(setupClass));
  node.SetProperty(CM_DRP_DRIVER, RegistryValue::Text(driver));
  node.SetProperty(CM_DRP_CONFIGFLAGS, RegistryValue::Number(0));
  node.DriverKey().Set(L"MatchingDeviceId", hardwareId);
  node.DriverKey().Set(L"DriverDesc", description.driverDescription);

  if (parent) {
    const std::lock_guard parentLock(parent->m_mutex);
    parent->m_children.push_back(&node);
  }
  return node;
}

std::wstring CDeviceTree::NameChild(CDeviceNode& parent, const std::wstring& deviceId) {
  // Windows writes the prefix in lower case and the instance ids in upper case.
  const std::wstring number = FourDigits(parent.Handle());
  parent.HardwareKey().Set(L"ParentIdPrefix", L"7&1a2b" + number + L"&0");
  return deviceId + L"\\7&1A2B" + number + L"&0&" + FourDigits(parent.m_children.size());
}

std::vector<CDeviceNode*> CDeviceTree::Nodes() {
  const std::lock_guard lock(m_mutex);
  std::vector<CDeviceNode*> nodes;
  for (CDeviceNode& node : m_nodes) {
    if (node.GetState().presence != CDeviceNode::Presence::Vanished) nodes.push_back(&node);
  }
  return nodes;
}

std::vector<std::wstring> CDeviceTree::RemovedNodes() const {
  return m_standIn->RemovedNodes();
}

size_t CDeviceTree::OpenSetCount() const {
  return m_standIn->OpenSetCount();
}

}  // namespace Sim
