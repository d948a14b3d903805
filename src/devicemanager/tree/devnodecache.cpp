#include "devicemanager/tree/devnodecache.h"

#include <algorithm>

#include "devicemanager/idevice.h"
#include "devicemanager/textsearch.h"
#include "devicemanager/tree/devinfoset.h"
#include "foundation/utils/scopeexit.h"
#include "foundation/utils/stringutils.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {

using RkUtils::CAutoCriticalSection;
using RkUtils::CProgressSteps;
using RkUtils::IProgressSink;

namespace {

std::wstring PrefixOf(DEVINST node) {
  std::wstring prefix;
  CDevNode(node).GetEnumValue(L"ParentIdPrefix", prefix);
  return prefix;
}

std::wstring SuffixOf(DEVINST node) {
  std::wstring suffix;
  CDevNode(node).GetInstanceSuffix(suffix);
  return suffix;
}

bool Explains(const std::wstring& prefix, const std::wstring& suffix) {
  return !prefix.empty() && StartsWithNoCase(suffix, prefix);
}

}  // namespace

CDevNodeCache::CDevNodeCache() {
  RK_TRACE(trace);
}

CDevNodeCache::~CDevNodeCache() {
  RK_TRACE(trace);
}

void CDevNodeCache::RefreshMap(DEVINST node, IProgressSink* progress, bool force) {
  RK_TRACE(trace);
  const CAutoCriticalSection childrenLock(m_childrenLock);
  const CAutoCriticalSection parentsLock(m_parentsLock);
  CProgressSteps steps(progress, 2);

  const bool rebuild = force || !FitsAbove(node) || !FitsBelow(node);
  steps.StepDone();
  if (rebuild) Rebuild(trace, &steps);
  steps.StepDone();
}

DEVINST CDevNodeCache::ParentOf(DEVINST node) const {
  const CAutoCriticalSection lock(m_parentsLock);
  const auto entry = m_parents.find(node);
  return entry == m_parents.end() ? kNoDevNode : entry->second;
}

DEVINST CDevNodeCache::FirstChildOf(DEVINST node) const {
  const CAutoCriticalSection lock(m_childrenLock);
  const auto entry = m_children.find(node);
  return entry == m_children.end() || entry->second.empty() ? kNoDevNode : entry->second.front();
}

DEVINST CDevNodeCache::NextSiblingOf(DEVINST node) const {
  const DEVINST parent = ParentOf(node);
  const CAutoCriticalSection lock(m_childrenLock);
  const auto entry = m_children.find(parent);
  if (entry == m_children.end()) return kNoDevNode;

  const auto& siblings = entry->second;
  auto position = std::ranges::find(siblings, node);
  return position == siblings.end() || ++position == siblings.end() ? kNoDevNode : *position;
}

bool CDevNodeCache::FitsAbove(DEVINST node) const {
  const auto entry = m_parents.find(node);
  if (entry == m_parents.end()) return false;
  return !m_children.contains(entry->second) || Explains(PrefixOf(entry->second), SuffixOf(node));
}

bool CDevNodeCache::FitsBelow(DEVINST node) const {
  const std::wstring prefix = PrefixOf(node);
  const auto entry = m_children.find(node);
  if (entry == m_children.end()) return prefix.empty();

  const auto isStillAChild = [&](DEVINST child) { return Explains(prefix, SuffixOf(child)); };
  return !entry->second.empty() && std::ranges::all_of(entry->second, isStillAChild);
}

void CDevNodeCache::Rebuild(RkLogging::CFunctionTrace& trace, IProgressSink* progress) {
  CProgressSteps steps(progress, 2);
  const auto forget = [this] {
    m_children.clear();
    m_parents.clear();
  };
  forget();
  // A node that is listed but was never linked would look like one without a parent for good.
  RkUtils::ScopeExit forgetUnfinished(forget);

  const CDevInfoSet set(
      g_setupApi.SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PROFILE), trace,
      L"DestroyDeviceInfoList failed with err = %d");
  if (!set) return;

  PrefixMap owners;
  for (DWORD index = 0; const auto node = set.NodeAt(index); ++index) {
    steps.ReportStatus(ProgressStatus::kWalkingTree);
    m_parents[*node] = kNoDevNode;
    if (const std::wstring prefix = PrefixOf(*node); !prefix.empty()) {
      m_children.try_emplace(*node);
      owners.try_emplace(RkUtils::CStringUtils::ToLower(prefix), *node);
    }
  }
  steps.StepDone();

  Link(owners, &steps);
  steps.StepDone();
  forgetUnfinished.Dismiss();
}

void CDevNodeCache::Link(const PrefixMap& owners, IProgressSink* progress) {
  CProgressSteps steps(progress, m_parents.size());
  for (auto& [node, parent] : m_parents) {
    const std::wstring suffix = SuffixOf(node);
    steps.StepDone();

    const auto owner =
        std::ranges::find_if(owners, [&](const auto& entry) { return Explains(entry.first, suffix); });
    if (owner == owners.end()) continue;
    parent = owner->second;
    m_children[parent].push_back(node);
  }
}

}  // namespace RkDeviceManager
