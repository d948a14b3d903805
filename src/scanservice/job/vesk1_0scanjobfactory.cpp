#include "scanservice/job/vesk1_0scanjobfactory.h"

#include <new>

#include "foundation/logging/functiontrace.h"
#include "scanservice/job/scanjob.h"
#include "scanservice/walkup/walkupscan.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

RefPtr<IScanJobFactory> Create_VESK_Scan_JobFactory(RkDeviceManager::IDevice* device) noexcept {
  RK_TRACE(trace);
  try {
    return MakeRef<CVESK1_0ScanJobFactory>(device);
  } catch (const std::bad_alloc& error) {
    trace.Log(RkLogging::LogFlag::kException, L"Unable to alloc memory for CVESK1_0ScanJobFactory: %S",
              error.what());
    return nullptr;
  }
}

HRESULT CVESK1_0ScanJobFactory::Initialize(IXmlDocumentFactory* documentFactory,
                                           IXmlDocumentCache* documentCache,
                                           RkIOStack::IHTTPClient* httpClient) {
  RK_TRACE(trace);
  m_pIXmlDocumentFactory = documentFactory;
  m_pIXmlDocumentCache = documentCache;
  m_pIHTTPClient = httpClient;
  return S_OK;
}

HRESULT CVESK1_0ScanJobFactory::CreateScanJob(IScanJob** out) {
  RK_TRACE(trace);
  if (!out) return trace.Return(E_INVALIDARG);
  *out = nullptr;
  try {
    const auto job = MakeRef<CScanJob>();
    RK_RETURN_IF_FAILED(trace, job->Initialize(m_pIXmlDocumentFactory.get(), m_pIXmlDocumentCache.get(),
                                               m_pIHTTPClient.get()));
    return trace.Return(job->QueryInterface(out));
  } catch (const std::bad_alloc& error) {
    trace.Log(RkLogging::LogFlag::kException, L"Unable to alloc memory for CScanJob: %S", error.what());
    return trace.Return(E_OUTOFMEMORY);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CVESK1_0ScanJobFactory::CreateWalkupScanInterface(IWalkupScan** out) {
  RK_TRACE(trace);
  if (!out) return trace.Return(E_INVALIDARG);
  *out = nullptr;
  try {
    const auto walkup = MakeRef<CWalkupScan>();
    RK_RETURN_IF_FAILED(trace, walkup->Initialize(m_pIDevice, m_pIXmlDocumentFactory.get(),
                                                  m_pIXmlDocumentCache.get(), m_pIHTTPClient.get()));
    return trace.Return(walkup->QueryInterface(out));
  } catch (...) {
    return trace.ReturnCaught();
  }
}

}  // namespace RkDeviceModel
