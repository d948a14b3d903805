#include "devicemodel/servicemodel/serviceregistry.h"

#include <utility>

#include "devicemodel/servicemodelerrors.h"
#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(ServiceModelLib);

namespace RkDeviceModel {

CServiceRegistry& CServiceRegistry::Instance() {
  static CServiceRegistry registry;
  return registry;
}

HRESULT CServiceRegistry::RegisterServiceFactory(ServiceType serviceType, IServiceFactory* factory) {
  RK_TRACE(trace);
  if (!factory) return trace.Return(E_INVALIDARG);

  // The new reference comes first: the earlier factory may be this very one.
  IServiceFactory* earlier = std::exchange(m_factories[serviceType], factory);
  factory->Retain();
  if (earlier) earlier->Release();
  return trace.Return(S_OK);
}

HRESULT CServiceRegistry::GetServiceFactory(ServiceType serviceType, IServiceFactory** factory) const {
  RK_TRACE(trace);
  if (!factory) return trace.Return(E_POINTER);
  *factory = nullptr;

  const auto entry = m_factories.find(serviceType);
  if (entry == m_factories.end()) return trace.Return(E_SM_SERVICENOTREGISTERED);
  return trace.Return(entry->second->QueryInterface(factory));
}

}  // namespace RkDeviceModel
