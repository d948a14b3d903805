#include "scanservice/scanservice.h"

#include "devicemodel/servicemodel/serviceregistry.h"
#include "foundation/logging/functiontrace.h"
#include "scanservice/capabilities/scancapabilities.h"
#include "scanservice/job/vesk1_0scanjobfactory.h"

RK_LOG_MODULE(ScanService);

namespace RkDeviceModel {
namespace {

// Makes services of one class for the service registry, which owns it. Any thread may call it.
template <class TService>
class CServiceFactory : public IDisposableImpl, public IServiceFactory {
public:
  HRESULT CreateService(IServiceModelBase** out) override {
    RK_TRACE(trace);
    if (!out) return trace.Return(E_INVALIDARG);
    *out = nullptr;
    try {
      *out = MakeRef<TService>().detach();
      return S_OK;
    } catch (...) {
      return trace.ReturnCaught(E_SM_SERVICECREATEFAILED);
    }
  }
};

const struct StartUp {
  StartUp() { RegisterScanService(); }
} g_startUp;

}  // namespace

constinit bool g_bScanServiceRegistered = false;

void RegisterScanService() noexcept {
  try {
    const auto factory = MakeRef<CServiceFactory<CScanService>>();
    g_bScanServiceRegistered =
        SUCCEEDED(CServiceRegistry::Instance().RegisterServiceFactory(ServiceType::Scan, factory.get()));
  } catch (...) {
    g_bScanServiceRegistered = false;
  }
}

HRESULT CScanService::GetCapabilities(IScanCapabilities** out) {
  RK_TRACE(trace);
  if (!out) return trace.Return(E_INVALIDARG);
  *out = nullptr;
  try {
    const auto capabilities = MakeRef<CScanCapabilities>();
    RK_RETURN_IF_FAILED(trace, capabilities->Initialize(m_pIDevice, m_pDataAdaptor.get()));
    return trace.Return(capabilities->QueryInterface(out));
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CScanService::GetJobFactory(IScanJobFactory** out) {
  RK_TRACE(trace);
  if (!out) return trace.Return(E_INVALIDARG);
  *out = nullptr;
  if (!m_pIXmlDocumentCache || !m_pIXmlDocumentFactory) return trace.Return(E_FAIL);

  RefPtr<IScanJobFactory> factory = Create_VESK_Scan_JobFactory(m_pIDevice);
  if (!factory) return trace.Return(E_OUTOFMEMORY);
  RK_RETURN_IF_FAILED(trace, factory->Initialize(m_pIXmlDocumentFactory.get(), m_pIXmlDocumentCache.get(),
                                                 m_pIHTTPClient.get()));
  *out = factory.detach();
  return S_OK;
}

HRESULT CScanService::CreateWalkupScanInterface(IWalkupScan** out) {
  RK_TRACE(trace);
  if (!out) return trace.Return(E_INVALIDARG);
  *out = nullptr;

  RefPtr<IScanJobFactory> factory;
  RK_RETURN_IF_FAILED(trace, GetJobFactory(factory.put()));
  return trace.Return(factory->CreateWalkupScanInterface(out));
}

}  // namespace RkDeviceModel
