#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "devicemodel/cache/ixmldocumentcache.h"
#include "devicemodel/documents/ixmldocumentfactory.h"
#include "devicemodel/documents/schemaenummapper.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/refptr.h"
#include "scanservice/walkup/walkupgeneration.h"
#include "scanservice/walkuptypes.h"
#include "xmlbinding/rkscanxml.h"

namespace RkDeviceModel {

// The only code that knows the walk-up documents of both generations. The walk-up object makes one on its
// stack for each question. A malformed value in a document throws, unless an operation says otherwise.
class CWalkupScanDataAdaptorHelper {
public:
  // Asks the device for the generation when that is unknown.
  CWalkupScanDataAdaptorHelper(IXmlDocumentCache* cache, WalkupGeneration generation);

  WalkupGeneration Generation() const { return m_eGeneration; }

  // Reads them once. They are zero when they cannot be fetched, which only the call that tried reports, and
  // when a value is malformed, which every call reports.
  HRESULT GetWalkupScanCaps(WalkupScanCapsInfo& caps, RkUtils::IProgressSink* progress);

  HRESULT GetWalkupScanClients(WalkupScanClientList& list, RkUtils::IProgressSink* progress);
  HRESULT GetWalkupScanClientInfo(const std::wstring& uri, WalkupScanClientInfo& info) const;

  // The kind of the device's latest event: None when it has none to tell, or one that is not recognised.
  HRESULT GetScanEventType(WalkupEventType& type) const;

  // Where a destination is posted to, and the document to post.
  std::wstring GetDestinationUrl() const;
  HRESULT GetWalkupScanDestinationPayload(IXmlDocumentFactory* factory, const WalkupScanClientInfo& info,
                                          IXmlDocument** document) const;

private:
  HRESULT UnknownGeneration(RkLogging::CFunctionTrace& trace) const;

  HRESULT Fetch(const wchar_t* type, const std::wstring& uri, RefPtr<IXmlDocument>& document,
                RkUtils::IProgressSink* progress) const;
  HRESULT DetectGeneration(RkUtils::IProgressSink* progress);

  HRESULT GetWalkupScanDestinations(const std::wstring& uri, RkScanXml::wus::CWalkupScanDestinations& root,
                                    RkUtils::IProgressSink* progress) const;
  HRESULT GetWalkupScanToCompDestinations(RkScanXml::wus2::CWalkupScanToCompDestinations& root,
                                          RkUtils::IProgressSink* progress) const;
  HRESULT GetWalkupScanToCompDestinationInfo(const std::wstring& uri,
                                             RkScanXml::wus2::CWalkupScanToCompDestination& root) const;

  // Each fills what the element has into an emptied record.
  void FillWalkupScanClientInfo(const RkScanXml::wus::CWalkupScanDestination& destination,
                                WalkupScanClientInfo& info) const;
  void FillWalkupScanToCompClientInfo(const RkScanXml::wus2::CWalkupScanToCompDestination& destination,
                                      WalkupScanClientInfo& info) const;

  template <class Destination>
  using Fill = void (CWalkupScanDataAdaptorHelper::*)(const Destination&, WalkupScanClientInfo&) const;

  template <class Destination, class Settings>
  void FillClientInfo(const char* function, const Destination& destination, const Settings& settings,
                      WalkupScanClientInfo& info) const;
  template <class Destinations, class Destination>
  void ReadClients(const Destinations& destinations, Fill<Destination> fill, uint32_t maxNetwork,
                   WalkupScanClientList& list) const;
  template <class Destination>
  HRESULT WriteClient(const WalkupScanClientInfo& info, const Destination& destination) const;

  const RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
  const CSchemaEnumMapper m_mapperEventType;
  const CSchemaEnumMapper m_mapperLinkType;
  const CSchemaEnumMapper m_mapperPlex;
  std::optional<WalkupScanCapsInfo> m_caps;
  HRESULT m_hrCapsValues = S_OK;
  WalkupGeneration m_eGeneration;
};

}  // namespace RkDeviceModel
