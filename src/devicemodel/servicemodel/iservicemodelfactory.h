#pragma once

#include "devicemodel/servicemodel/iservicemodelbase.h"
#include "devicemodel/servicemodel/servicetype.h"

namespace RkDeviceModel {

// The way into the device model: finds a device and hands out an initialised service on it, with one
// reference. After a failure the service is null and no device stays open that the call opened.
class IServiceModelFactory : public virtual IDisposable {
public:
  // On a device that the caller has opened.
  virtual HRESULT CreateServiceAccess(ServiceType serviceType, RkDeviceManager::IDevice* device,
                                      RkUtils::IProgressSink* progress, IServiceModelBase** service,
                                      FunctionTypeList functionTypes) = 0;

  // On the device that has a function of this type and friendly name.
  virtual HRESULT CreateServiceAccess(ServiceType serviceType,
                                      RkDeviceManager::DeviceFunctionType functionType,
                                      const wchar_t* friendlyName, RkUtils::IProgressSink* progress,
                                      IServiceModelBase** service, bool serviceAccessFlag) = 0;

  // On the device with this serial number or port name.
  virtual HRESULT CreateServiceAccess(ServiceType serviceType, const wchar_t* deviceId,
                                      RkDeviceManager::ConnectionType connectionType,
                                      RkUtils::IProgressSink* progress, IServiceModelBase** service,
                                      bool serviceAccessFlag) = 0;

  // Gives back the reference that CreateServiceAccess handed out.
  virtual HRESULT DestroyServiceAccess(IServiceModelBase* service) = 0;
};

}  // namespace RkDeviceModel
