#pragma once

#include "devicemodel/servicemodel/iservicemodelbase.h"

namespace RkDeviceModel {

// Makes the services of one type. The service registry holds it, and any thread may call it.
class IServiceFactory : public virtual IDisposable {
public:
  // A new, uninitialised service with one reference.
  virtual HRESULT CreateService(IServiceModelBase** service) = 0;
};

}  // namespace RkDeviceModel
