#include "scanservice/walkup/walkupscandataadaptorhelper.h"

#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "scanservice/documents/optionalelements.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

using namespace RkScanXml;
using RkUtils::IProgressSink;

// The root element keeps the parsed text alive after the document has been released.
template <class Member>
HRESULT GetRoot(const RefPtr<IXmlDocument>& document, Member CRkScanXml::*member,
                typename Member::ItemType& root) {
  if (!document) return E_POINTER;
  root = (IXmlDocument::GetDocument<CRkScanXml>(document.get()).*member).first();
  return root.GetNode() ? S_OK : E_SM_INFORMATIONNOTSUPPLIED;
}

// Every element is optional.
WalkupScanCapsInfo ReadCaps(const wus2::CWalkupScanToCompCaps& root) {
  WalkupScanCapsInfo caps;
  if (root.SupportsMultiItemScanFromPlaten.exists()) {
    caps.SupportsMultiItemScanFromPlaten = root.SupportsMultiItemScanFromPlaten.first().value();
  }
  ReadIfPresent(root.MaxNetworkDestinations, caps.MaxNetworkDestinations);
  if (root.UserActionTimeout.exists() && root.UserActionTimeout.first().ValueFloat.exists()) {
    caps.UserActionTimeout = root.UserActionTimeout.first().ValueFloat.first().value();
  }
  return caps;
}

}  // namespace

CWalkupScanDataAdaptorHelper::CWalkupScanDataAdaptorHelper(IXmlDocumentCache* cache,
                                                           WalkupGeneration generation)
    : m_pIXmlDocumentCache(cache),
      m_mapperEventType(wus2::CWalkupScanToCompEventTypeType::TypeInfo(),
                        size_t(WalkupEventType::ScanPagesComplete)),
      m_mapperLinkType(wus::CLinkTypeType::TypeInfo(), size_t(LinkType::Network)),
      m_mapperPlex(dd::CPlexType::TypeInfo(), size_t(Plex::ManualDuplex)),
      m_eGeneration(generation) {
  RK_TRACE(trace);
  if (generation != WalkupGeneration::Unknown) return;

  trace.Info(L"%S Checking which walkup schema device supports", __func__);
  WalkupScanCapsInfo caps;
  GetWalkupScanCaps(caps, nullptr);
}

HRESULT CWalkupScanDataAdaptorHelper::GetWalkupScanCaps(WalkupScanCapsInfo& caps, IProgressSink* progress) {
  RK_TRACE(trace);
  HRESULT hr = m_hrCapsValues;
  if (!m_caps) {
    m_caps = WalkupScanCapsInfo();
    hr = DetectGeneration(progress);
    trace.Info(L"%S hr=0x%X", __func__, hr);
  }
  caps = *m_caps;
  return trace.Return(hr);
}

// A device is of the second generation if it has a capabilities document, which is then read.
HRESULT CWalkupScanDataAdaptorHelper::DetectGeneration(IProgressSink* progress) {
  RK_TRACE(trace);
  if (!m_pIXmlDocumentCache) return trace.Return(E_UNEXPECTED);

  trace.Info(
      L"Ignore errors below if first generation walkup device - just checking if WalkupScanToCompCaps "
      L"exists");
  constexpr auto kType = ResourceType::kWalkupScanToCompCaps;
  RefPtr<IXmlDocument> document;
  if (const HRESULT hr = Fetch(kType, ResourceTypeMap::UriOf(kType), document, progress); FAILED(hr)) {
    m_eGeneration = WalkupGeneration::First;
    trace.Info(L"%S Note: Device supports first generation WalkupScan schema (ignore errors above)",
               __func__);
    return trace.Return(hr);
  }

  m_eGeneration = WalkupGeneration::Second;
  trace.Info(L"%S Note: Device supports second generation WalkupScanToComp schema", __func__);
  wus2::CWalkupScanToCompCaps root;
  RK_RETURN_IF_FAILED(trace, GetRoot(document, &CRkScanXml::WalkupScanToCompCaps, root));
  try {
    m_caps = ReadCaps(root);
  } catch (...) {
    return m_hrCapsValues = trace.ReturnCaught();
  }
  trace.Info(L"%S SupportsMultiItemScanFromPlaten=%d (1=true)", __func__,
             m_caps->SupportsMultiItemScanFromPlaten);
  trace.Info(L"%S MaxNetworkDestinations=%d ", __func__, m_caps->MaxNetworkDestinations);
  return S_OK;
}

HRESULT CWalkupScanDataAdaptorHelper::GetScanEventType(WalkupEventType& type) const {
  RK_TRACE(trace);
  type = WalkupEventType::None;
  if (m_eGeneration == WalkupGeneration::First) {
    trace.Info(L"%S Always return Event_ScanRequested for first generation walkup schema", __func__);
    type = WalkupEventType::ScanRequested;
    return S_OK;
  }
  if (m_eGeneration != WalkupGeneration::Second) return UnknownGeneration(trace);

  trace.Info(L"%S This is second Generation walkup schema", __func__);
  constexpr auto kType = ResourceType::kWalkupScanToCompEvent;
  RefPtr<IXmlDocument> document;
  const HRESULT hr = Fetch(kType, ResourceTypeMap::UriOf(kType), document, nullptr);
  if (FAILED(hr) && hr != E_VKS_NO_CONTENT) return trace.Return(hr);

  wus2::CWalkupScanToCompEvent root;
  if (SUCCEEDED(GetRoot(document, &CRkScanXml::WalkupScanToCompEvent, root))) {
    m_mapperEventType.MapSchemaToEnum(root.WalkupScanToCompEventType.first().value(), type);
  }
  trace.Info(L"%S EventType=%d", __func__, type);
  return S_OK;
}

HRESULT CWalkupScanDataAdaptorHelper::GetWalkupScanDestinations(const std::wstring& uri,
                                                                wus::CWalkupScanDestinations& root,
                                                                IProgressSink* progress) const {
  RK_TRACE(trace);
  trace.Info(L"%S This is first Generation walkup schema", __func__);
  RefPtr<IXmlDocument> document;
  HRESULT hr = Fetch(ResourceType::kWalkupScanDestinations, uri, document, progress);
  if (SUCCEEDED(hr)) hr = GetRoot(document, &CRkScanXml::WalkupScanDestinations, root);
  trace.Info(L"%S hr=0x%X", __func__, hr);
  return trace.Return(hr);
}

HRESULT CWalkupScanDataAdaptorHelper::GetWalkupScanToCompDestinations(
    wus2::CWalkupScanToCompDestinations& root, IProgressSink* progress) const {
  RK_TRACE(trace);
  trace.Info(L"%S This is second Generation walkup schema", __func__);
  const std::wstring uri = ResourceTypeMap::UriOf(ResourceType::kWalkupScanToCompDestinations);
  RefPtr<IXmlDocument> document;
  const HRESULT hr = Fetch(ResourceType::kWalkupScanToCompDestinations, uri, document, progress);
  if (FAILED(hr)) return trace.Fail(hr, L"%S function GetDocument failed to get %s", __func__, uri);
  return trace.Return(GetRoot(document, &CRkScanXml::WalkupScanToCompDestinations, root));
}

HRESULT CWalkupScanDataAdaptorHelper::GetWalkupScanToCompDestinationInfo(
    const std::wstring& uri, wus2::CWalkupScanToCompDestination& root) const {
  RK_TRACE(trace);
  trace.Info(L"%S This is second Generation walkup schema", __func__);
  RefPtr<IXmlDocument> document;
  const HRESULT hr = Fetch(ResourceType::kWalkupScanToCompDestination, uri, document, nullptr);
  if (FAILED(hr)) return trace.Fail(hr, L"%S function GetDocument failed to get %s", __func__, uri);
  return trace.Return(GetRoot(document, &CRkScanXml::WalkupScanToCompDestination, root));
}

HRESULT CWalkupScanDataAdaptorHelper::Fetch(const wchar_t* type, const std::wstring& uri,
                                            RefPtr<IXmlDocument>& document, IProgressSink* progress) const {
  return m_pIXmlDocumentCache ? m_pIXmlDocumentCache->GetDocument(type, uri, document.put(), progress)
                              : E_UNEXPECTED;
}

HRESULT CWalkupScanDataAdaptorHelper::UnknownGeneration(RkLogging::CFunctionTrace& trace) const {
  return trace.Fail(E_UNEXPECTED, L"unknown schema version %d, programmer error!!", m_eGeneration);
}

}  // namespace RkDeviceModel
