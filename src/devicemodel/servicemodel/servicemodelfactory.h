#pragma once

#include "devicemanager/idevicemanager.h"
#include "devicemodel/servicemodel/iservicemodelfactory.h"

namespace RkDeviceModel {

// Creates services and owns the devices it opened for them, so it must outlive those services. One thread
// at a time calls a factory; different factories may be used on different threads at once.
class CServiceModelFactory : public IDisposableImpl, public IServiceModelFactory {
public:
  ~CServiceModelFactory() override;

  HRESULT CreateServiceAccess(ServiceType serviceType, RkDeviceManager::IDevice* device,
                              RkUtils::IProgressSink* progress, IServiceModelBase** service,
                              FunctionTypeList functionTypes) override;
  HRESULT CreateServiceAccess(ServiceType serviceType, RkDeviceManager::DeviceFunctionType functionType,
                              const wchar_t* friendlyName, RkUtils::IProgressSink* progress,
                              IServiceModelBase** service, bool serviceAccessFlag) override;
  HRESULT CreateServiceAccess(ServiceType serviceType, const wchar_t* deviceId,
                              RkDeviceManager::ConnectionType connectionType,
                              RkUtils::IProgressSink* progress, IServiceModelBase** service,
                              bool serviceAccessFlag) override;
  HRESULT DestroyServiceAccess(IServiceModelBase* service) override;

private:
  template <typename TKind>
  HRESULT OpenDeviceAndCreateService(ServiceType serviceType, const wchar_t* name, TKind kind,
                                     RkUtils::IProgressSink* progress, IServiceModelBase** service,
                                     bool serviceAccessFlag);
  HRESULT AccessDeviceManager(RkDeviceManager::IDeviceManager** manager);
  void ReleaseDeviceManager();

  bool m_bLibraryInitialized = false;
  RkDeviceManager::IDeviceManager* m_pIDeviceManager = nullptr;
};

}  // namespace RkDeviceModel
