#include "devicemanager/tree/devnodemanager.h"

#include <ranges>
#include <set>

#include "devicemanager/guarded.h"
#include "devicemanager/idevice.h"
#include "devicemanager/tree/devinfoset.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {

using RkLogging::CFunctionTrace;
using RkUtils::CProgressSteps;
using RkUtils::IProgressSink;

namespace {

constexpr HRESULT kUnexpectedException = DMError_NotInitialized;
constexpr RkUtils::NamedFormat<DWORD> kDestroyFailed = L"DestroyDeviceInfoList failed, err=%d";

// Logs the last error, which the line takes as its final argument, and maps it.
template <class... Args>
HRESULT FailWithLastError(CFunctionTrace& trace, RkUtils::FormatString<Args..., DWORD> line,
                          const Args&... args) {
  const DWORD error = GetLastError();
  return trace.Fail(CDevNodeManager::MapWin32Error(error), std::move(line), args..., error);
}

// One walk over the descendants of a node. A ParentIdPrefix can make a node its own ancestor, so the walk
// remembers where it has been.
class CDescendantWalk {
public:
  CDescendantWalk(CDevNode root, DevNodeList& found) : m_visited{root.Handle()}, m_found(found) {}

  HRESULT AppendBelow(CDevNode node, IProgressSink* progress) {
    if (!node.IsPresent()) return DMError_InvalidArg;
    CProgressSteps steps(progress, 3);
    CDevNode firstChild;
    if (!node.GetChild(firstChild, &steps)) return S_OK;
    if (!steps.StepDone()) return Error_Cancelled;
    if (const HRESULT hr = AppendBranch(firstChild, steps); FAILED(hr)) return hr;

    const DevNodeList siblings = SiblingsAfter(firstChild);
    if (siblings.empty()) return steps.StepDone() ? S_OK : Error_Cancelled;
    CProgressSteps siblingSteps(&steps, siblings.size());
    for (const CDevNode& sibling : siblings) {
      if (const HRESULT hr = AppendBranch(sibling, siblingSteps); FAILED(hr)) return hr;
    }
    return S_OK;
  }

private:
  HRESULT AppendBranch(CDevNode node, CProgressSteps& steps) {
    if (m_visited.insert(node.Handle()).second) {
      m_found.push_back(node);
      if (const HRESULT hr = AppendBelow(node, &steps); FAILED(hr)) return hr;
    }
    return steps.StepDone() ? S_OK : Error_Cancelled;
  }

  // Siblings come in ascending order of their handles, so this ends whatever happens to the tree meanwhile.
  static DevNodeList SiblingsAfter(CDevNode node) {
    DevNodeList siblings;
    while (node.GetSibling(node, nullptr)) siblings.push_back(node);
    return siblings;
  }

  std::set<DEVINST> m_visited;
  DevNodeList& m_found;
};

HRESULT CallRemovalInstaller(CFunctionTrace& trace, HDEVINFO set, SP_DEVINFO_DATA& device) {
  SP_REMOVEDEVICE_PARAMS removal{{sizeof(SP_CLASSINSTALL_HEADER), DIF_REMOVE}, DI_REMOVEDEVICE_GLOBAL, 0};
  if (!g_setupApi.SetupDiSetClassInstallParamsW(set, &device, &removal.ClassInstallHeader, sizeof(removal))) {
    trace.Error(L"SetClassInstallParams failed, err=%d", GetLastError());
  }
  if (!g_setupApi.SetupDiCallClassInstaller(DIF_REMOVE, set, &device)) {
    return FailWithLastError(trace, L"CallClassInstaller(DIF_REMOVE) failed, err=%d");
  }

  auto outcome = Sized<SP_DEVINSTALL_PARAMS_W>();
  const bool needsRestart = g_setupApi.SetupDiGetDeviceInstallParamsW(set, &device, &outcome) &&
                            (outcome.Flags & (DI_NEEDRESTART | DI_NEEDREBOOT));
  return needsRestart ? DMError_RebootRequired : S_OK;
}

}  // namespace

CDevNodeManager::CDevNodeManager() {
  RK_TRACE(trace);
}

CDevNodeManager::~CDevNodeManager() {
  RK_TRACE(trace);
}

HRESULT CDevNodeManager::GetDevices(const GUID* setupClass, const wchar_t* enumerator, DevNodeList* nodes,
                                    IProgressSink* progress) {
  RK_TRACE(trace);
  if (!nodes) return trace.Return(DMError_InvalidArg);

  const auto list = [&] {
    CProgressSteps steps(progress, 1);
    const DWORD flags = setupClass ? DIGCF_PROFILE : DIGCF_ALLCLASSES | DIGCF_PROFILE;
    const CDevInfoSet set(g_setupApi.SetupDiGetClassDevsW(setupClass, enumerator, nullptr, flags), trace,
                          kDestroyFailed);
    if (!set) return FailWithLastError(trace, L"GetClassDevs failed, err=%d");

    for (DWORD index = 0; const auto node = set.NodeAt(index); ++index) {
      if (!steps.ReportStatus(ProgressStatus::kWalkingTree)) return Error_Cancelled;
      nodes->emplace_back(*node);
    }
    return steps.StepDone() ? S_OK : Error_Cancelled;
  };
  return Guarded(trace, list, kUnexpectedException);
}

HRESULT CDevNodeManager::GetDeviceChildren(CDevNode node, DevNodeList* descendants, IProgressSink* progress) {
  RK_TRACE(trace);
  if (!descendants) return trace.Return(DMError_InvalidArg);
  const auto walk = [&] { return CDescendantWalk(node, *descendants).AppendBelow(node, progress); };
  return Guarded(trace, walk, kUnexpectedException);
}

HRESULT CDevNodeManager::UninstallDevice(CDevNode node, IProgressSink* progress) {
  RK_TRACE(trace);
  const auto uninstall = [&] {
    CProgressSteps steps(progress, 2);
    DevNodeList nodes{node};
    RK_RETURN_IF_FAILED(trace, GetDeviceChildren(node, &nodes, &steps));
    if (!steps.StepDone()) return Error_Cancelled;

    const HRESULT hr = RemoveDevNodes(nodes, &steps);
    if (hr == S_OK || hr == DMError_RebootRequired) steps.StepDone();
    return hr;
  };
  return Guarded(trace, uninstall, kUnexpectedException);
}

HRESULT CDevNodeManager::RemoveDevNodes(const DevNodeList& nodes, IProgressSink* progress) {
  RK_TRACE(trace);
  if (nodes.empty()) return trace.Return(S_OK);

  const auto remove = [&] {
    CProgressSteps steps(progress, nodes.size());
    bool needsRestart = false;
    for (const CDevNode& node : std::views::reverse(nodes)) {
      const HRESULT hr = RemoveDevNode(node);
      if (FAILED(hr) && hr != DMError_RebootRequired) return hr;
      needsRestart |= hr == DMError_RebootRequired;
      if (!steps.StepDone()) return Error_Cancelled;
    }
    return needsRestart ? DMError_RebootRequired : S_OK;
  };
  return Guarded(trace, remove, kUnexpectedException);
}

HRESULT CDevNodeManager::RemoveDevNode(CDevNode node) {
  RK_TRACE(trace);
  const auto remove = [&] {
    std::wstring id;
    if (!node.GetInstanceId(id)) return S_OK;

    GUID setupClass;
    const GUID* knownClass = node.GetClassGuid(setupClass) ? &setupClass : nullptr;
    const CDevInfoSet set(g_setupApi.SetupDiCreateDeviceInfoList(knownClass, nullptr), trace, kDestroyFailed);
    if (!set) return FailWithLastError(trace, L"CreateDeviceInfoList failed, err=%d");

    auto device = Sized<SP_DEVINFO_DATA>();
    if (!g_setupApi.SetupDiOpenDeviceInfoW(set.get(), id.c_str(), nullptr, 0, &device)) {
      return FailWithLastError(trace, L"OpenDeviceInfo(%s) failed, err=%d", id);
    }
    return CallRemovalInstaller(trace, set.get(), device);
  };
  return Guarded(trace, remove, kUnexpectedException);
}

HRESULT CDevNodeManager::MapWin32Error(DWORD error) {
  RK_TRACE(trace);
  switch (error) {
    case ERROR_ACCESS_DENIED: return trace.Return(DMError_AccessDenied);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return trace.Return(DMError_OutOfMemory);
    case ERROR_BAD_UNIT:
    case ERROR_SYSTEM_DEVICE_NOT_FOUND: return trace.Return(DMError_DeviceNotFound);
    case ERROR_DEV_NOT_EXIST: return trace.Return(DMError_DeviceNotExist);
    case ERROR_INVALID_PARAMETER: return trace.Return(DMError_InvalidArg);
    default: return trace.Return(DMError_Fail);
  }
}

}  // namespace RkDeviceManager
