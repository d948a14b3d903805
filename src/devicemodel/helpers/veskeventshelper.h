#pragma once

#include <cstdint>
#include <string>

#include "devicemodel/cache/ixmldocumentcache.h"
#include "devicemodel/documents/schemaenummapper.h"
#include "devicemodel/helpers/eventinfo.h"
#include "foundation/utils/refptr.h"
#include "iostack/ihttpclient.h"
#include "xmlbinding/rkveskxml.h"

namespace RkDeviceModel {

// Looks for scan events in the device's event table. It lives on its caller's stack. The entity tag is
// that of the table as last read, and is updated; an empty resource URI matches any scan event.
class CVeskEventsHelper {
public:
  CVeskEventsHelper(IXmlDocumentCache* cache, RkIOStack::IHTTPClient* client);

  // Long-polls the table, with the connection's read time-out raised for as long as the wait lasts.
  HRESULT WaitForEvent(uint32_t timeoutMs, std::wstring& entityTag, const std::wstring& resourceUri,
                       EventInfo& event, RkUtils::IProgressSink* progress);

  // Reads the table once. One that is absent or unchanged gives E_VKS_EVENT_NOT_FOUND.
  HRESULT GetLastEvent(std::wstring& entityTag, const std::wstring& resourceUri, EventInfo& event,
                       RkUtils::IProgressSink* progress);

  // The path of an http URL; anything else as it is.
  static std::wstring StripResourceUri(const std::wstring& uri);

private:
  HRESULT PollEventTable(uint32_t waitMs, std::wstring& entityTag, const std::wstring& resourceUri,
                         EventInfo& event, RkUtils::IProgressSink* progress);
  void CancelHangingRequest(const std::wstring& resourceUri, EventInfo& event);
  HRESULT FindEvent(RefPtr<IXmlDocument> eventTable, const std::wstring& resourceUri, EventInfo& event);
  void FillEvent(const RkVeskXml::ev::CEvent& element, EventInfo& event);
  void CloseIOSession();

  const RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
  const RefPtr<RkIOStack::IHTTPClient> m_pIHTTPClient;
  const CSchemaEnumMapper m_mapperEventCategory;
};

}  // namespace RkDeviceModel
