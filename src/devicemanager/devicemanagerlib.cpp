#include "devicemanager/devicemanagerlib.h"

#include <map>

#include "devicemanager/devicemanager.h"
#include "devicemanager/guarded.h"

RK_LOG_MODULE(DeviceManagerLib);

namespace RkDeviceManager {
namespace {

// Every toolkit object starts and stops the library on whichever thread its host calls it.
RkUtils::CSlimLock g_lock;
uint32_t g_startCount = 0;
std::shared_ptr<CDevNodeCache> g_cache;
std::map<IDeviceManager*, std::unique_ptr<CDeviceManager>> g_managers;

}  // namespace

HRESULT InitDeviceManagerLib() {
  RK_TRACE(trace);
  const RkUtils::CAutoSlimLock lock(g_lock);
  return Guarded(trace, [&] {
    if (!g_cache) g_cache = std::make_shared<CDevNodeCache>();
    ++g_startCount;
    return S_OK;
  });
}

HRESULT TermDeviceManagerLib() {
  RK_TRACE(trace);
  const RkUtils::CAutoSlimLock lock(g_lock);
  if (g_startCount == 0) return trace.Return(DMError_NotInitialized);

  if (--g_startCount == 0) {
    g_managers.clear();
    g_cache.reset();
  }
  return trace.Return(S_OK);
}

HRESULT OpenDeviceManager(IDeviceManager** manager) {
  RK_TRACE(trace);
  const RkUtils::CAutoSlimLock lock(g_lock);
  if (g_startCount == 0) return trace.Return(DMError_NotInitialized);
  if (!manager) return trace.Return(DMError_InvalidArg);

  return Guarded(trace, [&] {
    auto opened = std::make_unique<CDeviceManager>();
    *manager = g_managers.emplace(opened.get(), std::move(opened)).first->first;
    return S_OK;
  });
}

HRESULT CloseDeviceManager(IDeviceManager* manager) {
  RK_TRACE(trace);
  const RkUtils::CAutoSlimLock lock(g_lock);
  if (g_startCount == 0) return trace.Return(DMError_NotInitialized);
  return trace.Return(g_managers.erase(manager) ? S_OK : DMError_InvalidArg);
}

std::shared_ptr<CDevNodeCache> GetDevNodeCache() {
  const RkUtils::CAutoSlimLock lock(g_lock);
  return g_cache;
}

}  // namespace RkDeviceManager
