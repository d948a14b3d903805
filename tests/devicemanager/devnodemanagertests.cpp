/*
 * Checks how the tree of nodes is put together, kept up to date, walked and removed. A node's
 * parent is found by comparing ids with the ParentIdPrefix values in the hardware keys, so the
 * tests rearrange the tree by setting that value. The results are cached between calls, and many
 * tests therefore make one call to fill the cache before they change something. Removal follows
 * the walk in reverse, so that children go before their parents.
 */
#include <windows.h>

#include <devguid.h>

#include "devicemanager/tree/devnodemanager.h"
#include "tests/devicemanager/devicefixture.h"

namespace RkDeviceManager {
namespace {

using Sim::CDeviceNode;
using testing::ElementsAre;
using testing::IsEmpty;

// A device with three children, of which the second has a child of its own.
class DevNodeTree : public DeviceFixture {
protected:
  CDeviceNode& Add(const wchar_t* id, CDeviceNode* parent = nullptr) {
    return m_tree.AddNode({.instanceId = id, .setupClass = GUID_DEVCLASS_USB, .parent = parent});
  }

  // The enumerator of each descendant, which is how these tests name nodes.
  std::vector<std::wstring> Below(const CDeviceNode& node, HRESULT expected = S_OK) {
    DevNodeList nodes;
    EXPECT_EQ(CDevNodeManager().GetDeviceChildren(CDevNode(node.Handle()), &nodes, nullptr), expected);
    std::vector<std::wstring> ids(nodes.size());
    for (size_t index = 0; index < nodes.size(); ++index) nodes[index].GetInstanceId(ids[index]);
    return Names(ids);
  }

  static std::vector<std::wstring> Names(std::vector<std::wstring> ids) {
    // An id without a backslash stays whole, because find then returns npos and substr takes
    // everything.
    for (std::wstring& id : ids) id = id.substr(0, id.find(L'\\'));
    return ids;
  }

  static DEVINST ParentOf(const CDeviceNode& node) {
    CDevNode parent;
    // The result is dropped on purpose of comparison: without a parent the node keeps its initial
    // handle, which the tests compare with kNoDevNode.
    CDevNode(node.Handle()).GetParent(parent, nullptr);
    return parent.Handle();
  }

  HRESULT Uninstall(RkUtils::IProgressSink* progress = nullptr) {
    return CDevNodeManager().UninstallDevice(CDevNode(m_device.Handle()), progress);
  }

  // Members are initialised in the order of their declaration, so a parent must stand above its
  // children. The grandchild is added last but is listed between the second and the third child.
  CDeviceNode& m_device = Add(L"device\\SN01");
  CDeviceNode& m_first = Add(L"first", &m_device);
  CDeviceNode& m_second = Add(L"second", &m_device);
  CDeviceNode& m_third = Add(L"third", &m_device);
  CDeviceNode& m_grandchild = Add(L"grandchild", &m_second);
};

TEST_F(DevNodeTree, ListsDescendantsInTreeOrderFromOneEnumeration) {
  int enumerations = 0;
  const auto counting = SIM_REDIRECT(nullptr, SetupDiGetClassDevsW, [&](auto real, auto... arguments) {
    ++enumerations;
    return real(arguments...);
  });

  EXPECT_THAT(Below(m_device), ElementsAre(L"first", L"second", L"grandchild", L"third"));
  EXPECT_THAT(Below(m_first), IsEmpty());
  EXPECT_EQ(ParentOf(m_grandchild), m_second.Handle());
  EXPECT_EQ(ParentOf(m_device), kNoDevNode);
  // Two walks and two searches for a parent share a single enumeration, since nothing changed
  // between them.
  EXPECT_EQ(enumerations, 1);
}

TEST_F(DevNodeTree, ListsNodesByClassOrEnumeratorWhetherPluggedInOrNot) {
  const CDeviceNode& camera = m_tree.AddNode({.instanceId = L"camera\\1", .setupClass = GUID_DEVCLASS_IMAGE});
  // The third child hangs below the device that is unplugged here, and it must still be found by
  // its enumerator.
  m_device.Unplug();
  DevNodeList nodes;
  EXPECT_EQ(CDevNodeManager().GetDevices(&GUID_DEVCLASS_IMAGE, nullptr, &nodes, nullptr), S_OK);
  // The second call adds to the list and does not clear it, so the camera stays in front.
  EXPECT_EQ(CDevNodeManager().GetDevices(nullptr, L"third", &nodes, nullptr), S_OK);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].Handle(), camera.Handle());
  EXPECT_EQ(nodes[1].Handle(), m_third.Handle());
}

TEST_F(DevNodeTree, NoticesEachKindOfChange) {
  // Fills the cache, so that what follows is noticed against an outdated one.
  Below(m_device);

  const CDeviceNode& newcomer = Add(L"newcomer", &m_device);
  EXPECT_EQ(ParentOf(newcomer), m_device.Handle()) << "an unknown node";

  Add(L"firstborn", &m_first);
  EXPECT_THAT(Below(m_first), ElementsAre(L"firstborn")) << "a node that has gained a prefix";

  m_third.Vanish();
  EXPECT_THAT(Below(m_device), ElementsAre(L"first", L"firstborn", L"second", L"grandchild", L"newcomer"));

  // The grandchild's id still begins with the old prefix, so no node accounts for it now and it
  // has no parent.
  m_second.HardwareKey().Set(L"ParentIdPrefix", L"another");
  EXPECT_EQ(ParentOf(m_grandchild), kNoDevNode) << "a prefix that no longer explains the child";

  // Nothing around a parent shows that it has one child more.
  Add(L"secondborn", &m_first);
  // The first child has had its prefix since "firstborn" was added, so "secondborn" calls for an
  // explicit refresh.
  m_manager->RefreshDeviceCache(nullptr);
  EXPECT_THAT(Below(m_first), ElementsAre(L"firstborn", L"secondborn"));
}

TEST_F(DevNodeTree, GivesChildrenToTheFirstOfTwoNodesWithOnePrefix) {
  const CDeviceNode& earlier = Add(L"earlier\\1");
  earlier.HardwareKey().Set(L"ParentIdPrefix", L"9&ABC");
  Add(L"later\\2").HardwareKey().Set(L"ParentIdPrefix", L"9&abc");
  // The id begins with the prefix of both nodes when case is ignored, and the one added earlier
  // wins.
  EXPECT_EQ(ParentOf(Add(L"child\\9&Abc&0")), earlier.Handle());
}

TEST_F(DevNodeTree, VisitsEachNodeOnceWhenOneIsItsOwnAncestor) {
  // "SN" begins the device's own suffix, SN01, which makes the grandchild the parent of its
  // ancestor. The walk must end there and must not list the device among its own descendants.
  m_grandchild.HardwareKey().Set(L"ParentIdPrefix", L"SN");
  EXPECT_THAT(Below(m_device), ElementsAre(L"first", L"second", L"grandchild", L"third"));

  const CDeviceNode& ownParent = Add(L"loop\\9&abc");
  // The shortest loop: the prefix matches the id of the very node that holds it.
  ownParent.HardwareKey().Set(L"ParentIdPrefix", L"9&abc");
  Add(L"child\\9&abc&0");
  EXPECT_THAT(Below(ownParent), ElementsAre(L"child"));
}

TEST_F(DevNodeTree, FailsAWalkWhenANodeVanishesUnderIt) {
  Below(m_device);
  const auto unplugging =
      SIM_REDIRECT(nullptr, CM_Get_Device_IDW, [&](auto real, DEVINST node, auto... rest) {
        // The third child vanishes while the grandchild's id is being read, after the walk has
        // begun. The call must report an error and not pass off a shortened list as complete.
        if (node == m_grandchild.Handle()) m_third.Vanish();
        return real(node, rest...);
      });
  Below(m_device, DMError_InvalidArg);
}

TEST_F(DevNodeTree, FindsNothingWhileTheTreeCannotBeEnumerated) {
  {
    const auto failing = SIM_FAIL(nullptr, SetupDiGetClassDevsW, INVALID_HANDLE_VALUE, ERROR_OUTOFMEMORY);
    // The walk itself still returns S_OK here, with no nodes. The failure must not be cached
    // either: once the redirection ends, all four descendants are back.
    EXPECT_THAT(Below(m_device), IsEmpty());
  }
  EXPECT_EQ(Below(m_device).size(), 4u);
}

TEST_F(DevNodeTree, RemovesTheLatestAndDeepestFirstAndRemembersARestart) {
  // The need for a restart arises at the second of five removals. It must not stop the other
  // three, and it must survive their success to become the final result.
  m_grandchild.SetRemovalOutcome({.installFlags = DI_NEEDRESTART});
  EXPECT_EQ(Uninstall(), DMError_RebootRequired);
  EXPECT_THAT(Names(m_tree.RemovedNodes()),
              ElementsAre(L"third", L"grandchild", L"second", L"first", L"device"));
  EXPECT_EQ(CDevNodeManager::RemoveDevNode(CDevNode(m_first.Handle())), S_OK) << "it is gone already";
}

TEST_F(DevNodeTree, StopsRemovingAtTheFirstFailureAndMapsIt) {
  const std::pair<DWORD, HRESULT> cases[] = {
      {ERROR_ACCESS_DENIED, DMError_AccessDenied},   {ERROR_NOT_ENOUGH_MEMORY, DMError_OutOfMemory},
      {ERROR_BAD_UNIT, DMError_DeviceNotFound},      {ERROR_DEV_NOT_EXIST, DMError_DeviceNotExist},
      {ERROR_INVALID_PARAMETER, DMError_InvalidArg}, {ERROR_GEN_FAILURE, DMError_Fail},
  };
  for (const auto& [error, result] : cases) {
    // The first round removes the third child and the grandchild and then fails at the second
    // child. Later rounds find those two gone and fail at the same node, so the list of removed
    // nodes stays at two.
    m_second.SetRemovalOutcome({.error = error});
    EXPECT_EQ(Uninstall(), result) << error;
  }
  EXPECT_THAT(Names(m_tree.RemovedNodes()), ElementsAre(L"third", L"grandchild"));
}

TEST_F(DevNodeTree, RemovesNoMoreOnceItIsCancelled) {
  struct CancelAfterOne : RkUtils::IProgressSink {
    // Returns true until one node has been removed. It uses tree, which must therefore be set
    // before the sink is passed on.
    bool OnProgress(double, uint32_t, va_list) override { return tree->RemovedNodes().empty(); }
    const Sim::CDeviceTree* tree = nullptr;
  } cancel;
  cancel.tree = &m_tree;

  EXPECT_EQ(Uninstall(&cancel), Error_Cancelled);
  EXPECT_THAT(Names(m_tree.RemovedNodes()), ElementsAre(L"third"));
}

}  // namespace
}  // namespace RkDeviceManager
