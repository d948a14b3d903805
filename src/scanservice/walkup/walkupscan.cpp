#include "scanservice/walkup/walkupscan.h"

#include "foundation/logging/functiontrace.h"
#include "iostack/ihttpclient.h"
#include "scanservice/walkup/walkupscandataadaptorhelper.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

using RkUtils::IProgressSink;

constexpr struct {
  const wchar_t* type;
  const wchar_t* name;
} kResources[] = {
    {ResourceType::kWalkupScanDestinations, L"WalkupScanDestinations"},
    {ResourceType::kEventTable, L"EventTable"},
    {ResourceType::kWalkupScanToCompCaps, L"WalkupScanToCompCaps"},
    {ResourceType::kWalkupScanToCompDestinations, L"WalkupScanToCompDestinations"},
    {ResourceType::kWalkupScanToCompDestination, L"WalkupScanToCompDestination"},
    {ResourceType::kWalkupScanToCompEvent, L"WalkupScanToCompEvent"},
};

}  // namespace

CWalkupScan::CWalkupScan() = default;

CWalkupScan::~CWalkupScan() {
  RK_TRACE(trace);
  if (!m_pIHTTPClient) return;

  trace.Info(L"%S: m_pIXmlDocumentFactory->Dispose() ret=%d", __func__,
             m_pIXmlDocumentFactory.detach()->Dispose());
  trace.Info(L"%S: m_pIXmlDocumentCache->Dispose() ret=%d", __func__,
             m_pIXmlDocumentCache.detach()->Dispose());
  if (auto* connection = m_pIHTTPClient->GetDeviceConnection()) {
    if (m_ulSavedOpenTimeout) connection->SetOpenTimeout(m_ulSavedOpenTimeout);
    if (m_ulSavedReadTimeout) connection->SetReadTimeout(m_ulSavedReadTimeout);
    if (m_ulSavedWriteTimeout) connection->SetWriteTimeout(m_ulSavedWriteTimeout);
  }
  trace.Info(L"%S: m_pIHTTPClient->Dispose() ret=%d", __func__, m_pIHTTPClient.detach()->Dispose());
}

HRESULT CWalkupScan::Initialize(RkDeviceManager::IDevice* device, IXmlDocumentFactory* factory,
                                IXmlDocumentCache* cache, RkIOStack::IHTTPClient* client) {
  RK_TRACE(trace);
  if (!device || !factory || !cache || !client) return trace.Return(E_INVALIDARG);

  m_pIDevice = device;
  m_pIXmlDocumentFactory = factory;
  m_pIXmlDocumentCache = cache;
  m_pIHTTPClient = client;
  if (const auto* connection = client->GetDeviceConnection()) {
    m_ulSavedOpenTimeout = connection->GetOpenTimeout();
    m_ulSavedReadTimeout = connection->GetReadTimeout();
    m_ulSavedWriteTimeout = connection->GetWriteTimeout();
  }

  try {
    for (const auto& [type, name] : kResources) {
      const HRESULT hr = cache->RegisterKnownResource(type);
      if (FAILED(hr)) {
        return trace.Fail(hr, L"Failed to register %s resource with the XML document cache.", name);
      }
    }

    // Scanning does not depend on these capabilities, so only whoever asks for them learns of a bad value.
    CWalkupScanDataAdaptorHelper documents(cache, WalkupGeneration::Unknown);
    m_hrCaps = documents.GetWalkupScanCaps(m_caps, nullptr);
    m_eGeneration = documents.Generation();
    return S_OK;
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CWalkupScan::GetWalkupScanSettings(WalkupScanSettings& settings, IProgressSink* progress) {
  RK_TRACE(trace);
  try {
    settings = {};
    std::wstring uri;
    WalkupScanClientInfo destination;
    HRESULT hr = GetSubscriptionUri(uri, progress);
    if (SUCCEEDED(hr)) hr = Documents().GetWalkupScanClientInfo(uri, destination);
    if (SUCCEEDED(hr)) settings = destination.WalkupScanSettings;
    trace.Info(L"%S hr=0x%X", __func__, hr);
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CWalkupScan::GetWalkupScanClients(WalkupScanClientList& clients, IProgressSink* progress) {
  RK_TRACE(trace);
  try {
    const HRESULT hr = Documents().GetWalkupScanClients(clients, progress);
    trace.Info(L"%S hr=0x%X NumSubscribed=%d", __func__, hr, clients.Clients.size());
    return trace.Return(hr);
  } catch (...) {
    clients.Clear();
    return trace.ReturnCaught();
  }
}

HRESULT CWalkupScan::GetWalkupScanCaps(WalkupScanCapsInfo& caps, IProgressSink*) {
  RK_TRACE(trace);
  caps = m_caps;
  trace.Info(L"%S hr=0x%X SupportsMultiItemScanFromPlaten=%d", __func__, m_hrCaps,
             caps.SupportsMultiItemScanFromPlaten);
  return trace.Return(m_hrCaps);
}

HRESULT CWalkupScan::OpenSession(uint32_t openTimeout, uint32_t readTimeout, uint32_t writeTimeout,
                                 IProgressSink* progress) {
  RK_TRACE(trace);
  if (!m_pIXmlDocumentCache) return trace.Return(E_UNEXPECTED);

  if (auto* connection = m_pIHTTPClient->GetDeviceConnection()) {
    if (connection->GetOpenTimeout() < openTimeout) connection->SetOpenTimeout(openTimeout);
    if (connection->GetReadTimeout() < readTimeout) connection->SetReadTimeout(readTimeout);
    if (connection->GetWriteTimeout() < writeTimeout) connection->SetWriteTimeout(writeTimeout);
  }
  return trace.Return(m_pIXmlDocumentCache->OpenSession(progress, openTimeout));
}

HRESULT CWalkupScan::CloseSession() {
  RK_TRACE(trace);
  return trace.Return(m_pIXmlDocumentCache ? m_pIXmlDocumentCache->CloseSession() : E_UNEXPECTED);
}

CWalkupScanDataAdaptorHelper CWalkupScan::Documents() const {
  return {m_pIXmlDocumentCache.get(), m_eGeneration};
}

}  // namespace RkDeviceModel
