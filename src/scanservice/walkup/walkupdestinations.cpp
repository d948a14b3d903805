#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/servicemodelerrors.h"
#include "scanservice/documents/optionalelements.h"
#include "scanservice/walkup/walkupscandataadaptorhelper.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

using namespace RkScanXml;
using RkUtils::IProgressSink;

// The two generations differ in their namespaces and in the name of the settings element.
template <class Destination, class Settings>
void CWalkupScanDataAdaptorHelper::FillClientInfo(const char* function, const Destination& destination,
                                                  const Settings& settings,
                                                  WalkupScanClientInfo& info) const {
  RK_TRACE(trace);
  if (ReadIfPresent(destination.Hostname, info.Hostname)) {
    trace.Info(L"%S Hostname: %s", function, info.Hostname);
  }
  ReadIfPresent(destination.Name, info.Name);
  if (ReadIfPresent(destination.ResourceURI, info.ResourceURI)) {
    trace.Info(L"%S ResourceURI: %s", function, info.ResourceURI);
  }

  std::wstring text;
  if (ReadIfPresent(destination.LinkType, text)) {
    LinkType link{};
    if (const HRESULT hr = m_mapperLinkType.MapSchemaToEnum(text, link); FAILED(hr)) {
      trace.Error(L"%S m_mapperLinkType.MapSchemaToEnum failed 0x%X", function, hr);
    } else {
      info.LinkType = link;
      trace.Info(L"%S IsNetwork: %d", function, link == LinkType::Network);
    }
  }
  if (!settings.GetNode()) return;

  auto& [shortcut, plex] = info.WalkupScanSettings;
  if (ReadIfPresent(settings.Shortcut, shortcut)) trace.Info(L"%S Shortcut: %s", function, shortcut);
  if (settings.ScanSettings.exists() && ReadIfPresent(settings.ScanSettings.first().ScanPlexMode, text)) {
    if (const HRESULT hr = m_mapperPlex.MapSchemaToEnum(text, plex); FAILED(hr)) {
      trace.Error(L"%S m_mapperPlex.MapSchemaToEnum failed 0x%X", function, hr);
    } else {
      trace.Info(L"%S IsDuplex: %d", function, plex == Plex::Duplex);
    }
  }
}

void CWalkupScanDataAdaptorHelper::FillWalkupScanClientInfo(const wus::CWalkupScanDestination& destination,
                                                            WalkupScanClientInfo& info) const {
  RK_TRACE(trace);
  trace.Info(L"%S This is first Generation walkup schema", __func__);
  FillClientInfo(__func__, destination, destination.WalkupScanSettings.first(), info);
}

void CWalkupScanDataAdaptorHelper::FillWalkupScanToCompClientInfo(
    const wus2::CWalkupScanToCompDestination& destination, WalkupScanClientInfo& info) const {
  RK_TRACE(trace);
  trace.Info(L"%S This is second Generation walkup schema", __func__);
  FillClientInfo(__func__, destination, destination.WalkupScanToCompSettings.first(), info);
}

template <class Destinations, class Destination>
void CWalkupScanDataAdaptorHelper::ReadClients(const Destinations& destinations, Fill<Destination> fill,
                                               uint32_t maxNetwork, WalkupScanClientList& list) const {
  RK_TRACE(trace);
  trace.Info(L"%S MaxNetworkSubscriptions: %d", __func__, maxNetwork);
  list.MaxNetworkDestinations = maxNetwork;
  list.Clients.reserve(destinations.count());
  for (const auto& destination : destinations.all()) {
    WalkupScanClientInfo& info = list.Clients.emplace_back();
    (this->*fill)(destination, info);
    ++(info.LinkType == LinkType::Network ? list.NumNetworkDestinations : list.NumLocalDestinations);
  }
}

template <class Destination>
HRESULT CWalkupScanDataAdaptorHelper::WriteClient(const WalkupScanClientInfo& info,
                                                  const Destination& destination) const {
  if (!info.Hostname.empty()) destination.Hostname.append().set(info.Hostname);
  if (!info.Name.empty()) destination.Name.append().set(info.Name);

  std::wstring link;
  const HRESULT hr = m_mapperLinkType.MapEnumToSchema(info.LinkType, link);
  if (SUCCEEDED(hr)) destination.LinkType.append().set(link);
  return hr;
}

HRESULT CWalkupScanDataAdaptorHelper::GetWalkupScanClients(WalkupScanClientList& list,
                                                           IProgressSink* progress) {
  RK_TRACE(trace);
  list.Clear();
  HRESULT hr = S_OK;
  if (m_eGeneration == WalkupGeneration::First) {
    trace.Info(L"%S Using first Generation walkup schema", __func__);
    wus::CWalkupScanDestinations root;
    if (hr = GetWalkupScanDestinations(GetDestinationUrl(), root, progress); SUCCEEDED(hr)) {
      uint32_t maxNetwork = 0;
      ReadIfPresent(root.MaxNetworkDestinations, maxNetwork);
      ReadClients(root.WalkupScanDestination, &CWalkupScanDataAdaptorHelper::FillWalkupScanClientInfo,
                  maxNetwork, list);
    }
  } else if (m_eGeneration == WalkupGeneration::Second) {
    trace.Info(L"%S Using second Generation walkup schema", __func__);
    wus2::CWalkupScanToCompDestinations root;
    if (hr = GetWalkupScanToCompDestinations(root, progress); SUCCEEDED(hr)) {
      // The list is of use even when its limit cannot be read.
      WalkupScanCapsInfo caps;
      GetWalkupScanCaps(caps, nullptr);
      ReadClients(root.WalkupScanToCompDestination,
                  &CWalkupScanDataAdaptorHelper::FillWalkupScanToCompClientInfo, caps.MaxNetworkDestinations,
                  list);
    }
  } else {
    hr = UnknownGeneration(trace);
  }
  trace.Info(L"%S hr=0x%X", __func__, hr);
  return trace.Return(hr);
}

HRESULT CWalkupScanDataAdaptorHelper::GetWalkupScanClientInfo(const std::wstring& uri,
                                                              WalkupScanClientInfo& info) const {
  RK_TRACE(trace);
  info.Clear();
  HRESULT hr = S_OK;
  if (m_eGeneration == WalkupGeneration::First) {
    // These devices answer for one destination with a list of one.
    wus::CWalkupScanDestinations root;
    hr = GetWalkupScanDestinations(uri, root, nullptr);
    if (SUCCEEDED(hr) && !root.WalkupScanDestination.exists()) hr = E_SM_INFORMATIONNOTSUPPLIED;
    if (SUCCEEDED(hr)) FillWalkupScanClientInfo(root.WalkupScanDestination.first(), info);
  } else if (m_eGeneration == WalkupGeneration::Second) {
    wus2::CWalkupScanToCompDestination root;
    if (hr = GetWalkupScanToCompDestinationInfo(uri, root); SUCCEEDED(hr)) {
      FillWalkupScanToCompClientInfo(root, info);
    } else {
      trace.Error(L"%S function GetWalkupScanToCompDestinations failed to get %s", __func__, uri);
    }
  } else {
    hr = UnknownGeneration(trace);
  }
  trace.Info(L"%S hr=0x%X", __func__, hr);
  return trace.Return(hr);
}

std::wstring CWalkupScanDataAdaptorHelper::GetDestinationUrl() const {
  RK_TRACE(trace);
  if (m_eGeneration == WalkupGeneration::Unknown) UnknownGeneration(trace);
  return ResourceTypeMap::UriOf(m_eGeneration == WalkupGeneration::Second
                                    ? ResourceType::kWalkupScanToCompDestinations
                                    : ResourceType::kWalkupScanDestinations);
}

HRESULT CWalkupScanDataAdaptorHelper::GetWalkupScanDestinationPayload(IXmlDocumentFactory* factory,
                                                                      const WalkupScanClientInfo& info,
                                                                      IXmlDocument** document) const {
  RK_TRACE(trace);
  if (!factory) {
    return trace.Fail(E_INVALIDARG, L"%S !pIXmlDocumentFactory failed 0x%X", __func__, E_INVALIDARG);
  }
  if (m_eGeneration == WalkupGeneration::Unknown) return UnknownGeneration(trace);

  const bool first = m_eGeneration == WalkupGeneration::First;
  trace.Info(L"%S Using %s Generation walkup schema", __func__, first ? L"first" : L"second");
  const HRESULT hr = factory->CreateEmptyDocument(
      first ? ResourceType::kWalkupScanDestination : ResourceType::kWalkupScanToCompDestination, document);
  if (FAILED(hr)) return trace.Fail(hr, L"%S CreateEmptyDocument failed 0x%X", __func__, hr);
  if (!*document) return trace.Fail(E_POINTER, L"%S !pIXmlDocument failed 0x%X", __func__, E_POINTER);

  const auto xml = IXmlDocument::GetDocument<CRkScanXml>(*document);
  return trace.Return(first ? WriteClient(info, xml.WalkupScanDestination.first())
                            : WriteClient(info, xml.WalkupScanToCompDestination.first()));
}

}  // namespace RkDeviceModel
