#pragma once

#include <map>
#include <vector>

#include "devicemanager/tree/devnode.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/sync.h"

namespace RkDeviceManager {

// Who is whose parent in the device tree, unplugged devices included: a node is the child of the one whose
// ParentIdPrefix begins the last element of its instance id. The library owns it, and any thread may call it.
class CDevNodeCache {
public:
  CDevNodeCache();
  ~CDevNodeCache();

  // Rebuilds the whole picture when it is told to, or when it no longer fits what surrounds the node. It
  // cannot be cancelled, because half a picture would pass for a whole one.
  void RefreshMap(DEVINST node, RkUtils::IProgressSink* progress, bool force);

  // Each gives kNoDevNode when there is none.
  DEVINST ParentOf(DEVINST node) const;
  DEVINST FirstChildOf(DEVINST node) const;
  DEVINST NextSiblingOf(DEVINST node) const;

private:
  // From a ParentIdPrefix, in lower case, to the first node that has it.
  using PrefixMap = std::map<std::wstring, DEVINST>;

  bool FitsAbove(DEVINST node) const;
  bool FitsBelow(DEVINST node) const;
  void Rebuild(RkLogging::CFunctionTrace& trace, RkUtils::IProgressSink* progress);
  void Link(const PrefixMap& owners, RkUtils::IProgressSink* progress);

  // An entry for every node with a prefix, and one for every node.
  std::map<DEVINST, std::vector<DEVINST>> m_children;
  std::map<DEVINST, DEVINST> m_parents;
  // Whoever needs both takes them in this order.
  mutable RkUtils::CCriticalSection m_childrenLock;
  mutable RkUtils::CCriticalSection m_parentsLock;
};

}  // namespace RkDeviceManager
