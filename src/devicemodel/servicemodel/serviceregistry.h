#pragma once

#include <map>

#include "devicemodel/servicemodel/iservicefactory.h"
#include "devicemodel/servicemodel/servicetype.h"

namespace RkDeviceModel {

// The process's service factories by service type. It is written only by static initialisers, in any
// order, and read by any thread afterwards.
class CServiceRegistry {
public:
  static CServiceRegistry& Instance();

  // Takes a reference, and releases the factory registered under the type before.
  HRESULT RegisterServiceFactory(ServiceType serviceType, IServiceFactory* factory);
  HRESULT GetServiceFactory(ServiceType serviceType, IServiceFactory** factory) const;

private:
  CServiceRegistry() = default;

  // The references are not given back at exit, when the code behind a factory may be gone already.
  std::map<ServiceType, IServiceFactory*> m_factories;
};

}  // namespace RkDeviceModel
