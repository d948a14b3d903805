#include "devicemodel/servicemodel/servicemodelfactory.h"

#include <utility>

#include "devicemodel/servicemodel/serviceregistry.h"
#include "devicemodel/servicemodelerrors.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/os/sync.h"
#include "foundation/utils/refptr.h"
#include "foundation/utils/results.h"
#include "foundation/utils/scopeexit.h"

RK_LOG_MODULE(ServiceModelLib);

namespace RkDeviceModel {
namespace {

// Every toolkit object has a factory, and they all share the device-manager library. This lock is
// held for each call into the library, and never while a service talks to its device.
constinit RkUtils::CSlimLock g_deviceManagerLock;

}  // namespace

CServiceModelFactory::~CServiceModelFactory() {
  ReleaseDeviceManager();
}

HRESULT CServiceModelFactory::CreateServiceAccess(ServiceType serviceType, RkDeviceManager::IDevice* device,
                                                  RkUtils::IProgressSink* progress,
                                                  IServiceModelBase** service,
                                                  FunctionTypeList functionTypes) {
  RK_TRACE(trace);
  if (!device || !service) return trace.Return(E_INVALIDARG);
  *service = nullptr;

  try {
    RefPtr<IServiceFactory> factory;
    RK_RETURN_IF_FAILED(trace, CServiceRegistry::Instance().GetServiceFactory(serviceType, factory.put()));

    RefPtr<IServiceModelBase> created;
    RK_RETURN_IF_FAILED(trace, factory->CreateService(created.put()));
    if (!created) return trace.Return(E_SM_SERVICECREATEFAILED);

    const HRESULT hr = created->Initialize(device, progress, std::move(functionTypes));
    if (SUCCEEDED(hr)) *service = created.detach();
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CServiceModelFactory::CreateServiceAccess(ServiceType serviceType,
                                                  RkDeviceManager::DeviceFunctionType functionType,
                                                  const wchar_t* friendlyName,
                                                  RkUtils::IProgressSink* progress,
                                                  IServiceModelBase** service, bool serviceAccessFlag) {
  RK_TRACE(trace);
  return trace.Return(OpenDeviceAndCreateService(serviceType, friendlyName, functionType, progress, service,
                                                 serviceAccessFlag));
}

HRESULT CServiceModelFactory::CreateServiceAccess(ServiceType serviceType, const wchar_t* deviceId,
                                                  RkDeviceManager::ConnectionType connectionType,
                                                  RkUtils::IProgressSink* progress,
                                                  IServiceModelBase** service, bool serviceAccessFlag) {
  RK_TRACE(trace);
  return trace.Return(OpenDeviceAndCreateService(serviceType, deviceId, connectionType, progress, service,
                                                 serviceAccessFlag));
}

HRESULT CServiceModelFactory::DestroyServiceAccess(IServiceModelBase* service) {
  RK_TRACE(trace);
  if (!service) return trace.Return(E_FAIL);

  service->Release();
  return trace.Return(S_OK);
}

// The type of `kind` chooses how the device manager reads the name: as a friendly name or as a device id.
template <typename TKind>
HRESULT CServiceModelFactory::OpenDeviceAndCreateService(ServiceType serviceType, const wchar_t* name,
                                                         TKind kind, RkUtils::IProgressSink* progress,
                                                         IServiceModelBase** service,
                                                         bool serviceAccessFlag) {
  if (!service) return E_INVALIDARG;
  *service = nullptr;
  RkDeviceManager::IDeviceManager* manager = nullptr;
  if (const HRESULT hr = AccessDeviceManager(&manager); FAILED(hr)) return hr;

  RkUtils::CProgressSteps steps(progress, 2);
  RkDeviceManager::IDevice* device = nullptr;
  {
    const RkUtils::CAutoSlimLock lock(g_deviceManagerLock);
    if (manager->OpenDevice(name, kind, &device, &steps) != S_OK) return E_SM_DEVICENOTFOUND;
  }
  RkUtils::ScopeExit closeDevice([&] {
    const RkUtils::CAutoSlimLock lock(g_deviceManagerLock);
    manager->CloseDevice(device);
  });
  if (!steps.StepDone()) return Error_Cancelled;

  device->SetServiceAccessFlag(serviceAccessFlag);
  RefPtr<IServiceModelBase> created;
  const HRESULT hr = CreateServiceAccess(serviceType, device, &steps, created.put(), {});
  if (FAILED(hr)) return hr;
  if (!steps.StepDone()) return Error_Cancelled;

  closeDevice.Dismiss();
  *service = created.detach();
  return hr;
}

HRESULT CServiceModelFactory::AccessDeviceManager(RkDeviceManager::IDeviceManager** manager) {
  RK_TRACE(trace);
  const RkUtils::CAutoSlimLock lock(g_deviceManagerLock);
  if (!m_bLibraryInitialized) m_bLibraryInitialized = SUCCEEDED(RkDeviceManager::InitDeviceManagerLib());
  if (m_bLibraryInitialized && !m_pIDeviceManager) RkDeviceManager::OpenDeviceManager(&m_pIDeviceManager);
  if (manager) *manager = m_pIDeviceManager;
  return trace.Return(m_pIDeviceManager ? S_OK : E_FAIL);
}

void CServiceModelFactory::ReleaseDeviceManager() {
  RK_TRACE(trace);
  const RkUtils::CAutoSlimLock lock(g_deviceManagerLock);
  if (auto* manager = std::exchange(m_pIDeviceManager, nullptr)) RkDeviceManager::CloseDeviceManager(manager);
  if (std::exchange(m_bLibraryInitialized, false)) RkDeviceManager::TermDeviceManagerLib();
}

}  // namespace RkDeviceModel
